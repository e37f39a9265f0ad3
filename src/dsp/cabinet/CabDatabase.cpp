/*
 * Renders the cabinet responses of six sample rates into one shared store and hands out entries
 * that point into it. The rate tables are plain constants, so looking up a rate or the longest
 * length renders nothing; the first indexed access to any table renders all six. For each rate,
 * fill gives every response in use one block of samples, renders it, and then lets the entries
 * refer to those blocks. Those pointers stay valid because the store is built once, never changed
 * afterwards and never copied.
 */
#include "dsp/cabinet/CabDatabase.h"

#include "dsp/cabinet/CabResponseModel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// Stored lengths keep about 21.4 ms at every rate (944 values at 44.1 kHz), longer than every
// tap count the owners ask for.
constinit const CabDatabase s_CabDatabase_44(0, 44100.0f, 471, 944, 49);
constinit const CabDatabase s_CabDatabase_32(1, 32000.0f, 471, 685, 40);
constinit const CabDatabase s_CabDatabase_22(2, 22050.0f, 471, 472, 19);
constinit const CabDatabase s_CabDatabase_48(3, 48000.0f, 512, 1027, 49);
constinit const CabDatabase s_CabDatabase_88(4, 88200.0f, 942, 1888, 49);
constinit const CabDatabase s_CabDatabase_96(5, 96000.0f, 1025, 2055, 49);

namespace
{
// A table's position here must equal the tableIndex passed to its constructor: fill stores results
// under the array position, but operator[] reads them under the object's own index. A mismatch
// would silently return the responses of another rate.
constexpr size_t kTableCount = 6;
const CabDatabase* const kTables[kTableCount] = {&s_CabDatabase_44, &s_CabDatabase_32, &s_CabDatabase_22,
                                                 &s_CabDatabase_48, &s_CabDatabase_88, &s_CabDatabase_96};
// Same order as kTables, since one index selects both the table and its suffix.
const char* const kSuffix[kTableCount] = {"_44", "_32", "_22", "_48", "_88", "_96"};

using Model = CabResponseModel;
using Cab = Model::Cabinet;
using Mic = Model::Mic;
using Pos = Model::Position;

// One row per distinct response. Names read cabinet and speaker, microphone, position and
// distance; rows without a distance in the name are close-miked (1 to 3 inches).
constexpr Model::Spec kResponses[] = {
    {"BassmanP10Q_SM7_CapEdge", Cab::Bassman4x10, Mic::SM7, Pos::CapEdge, 1},
    {"BassmanP10Q_SM7_ConeEdge", Cab::Bassman4x10, Mic::SM7, Pos::ConeEdge, 1},
    {"Marshall1960A_G12Ms_SM7_CapEdge_1in", Cab::Marshall1960A, Mic::SM7, Pos::CapEdge, 1},
    {"Marshall1960A_G12Ms_SM57_CapEdge_1in", Cab::Marshall1960A, Mic::SM57, Pos::CapEdge, 1},
    {"Marshall1960B_T75s_SM7_ConeEdge_1in", Cab::Marshall1960BT75, Mic::SM7, Pos::ConeEdge, 1},
    {"Marshall1960B_T75s_SM57_CapEdge_1in", Cab::Marshall1960BT75, Mic::SM57, Pos::CapEdge, 1},
    {"Marshall1960B_T75s_SM57_ConeEdge_1in", Cab::Marshall1960BT75, Mic::SM57, Pos::ConeEdge, 1},
    {"Marshall1960B_V30s_SM7_ConeEdge_1in", Cab::Marshall1960BV30, Mic::SM7, Pos::ConeEdge, 1},
    {"Marshall1960B_V30s_SM57_CapEdge_1in", Cab::Marshall1960BV30, Mic::SM57, Pos::CapEdge, 1},
    {"MesaRectifierV30s_SM7_ConeEdge_1in", Cab::MesaRectifier, Mic::SM7, Pos::ConeEdge, 1},
    {"MesaRectifierV30s_SM57_CapEdge_1in", Cab::MesaRectifier, Mic::SM57, Pos::CapEdge, 1},
    {"TwinJensenC12N_SM7_ConeEdge_1in", Cab::TwinReverb, Mic::SM7, Pos::ConeEdge, 1},
    {"TwinJensenC12N_SM57_CapEdge_1in", Cab::TwinReverb, Mic::SM57, Pos::CapEdge, 1},
    {"VoxAC30Blues_SM7_ConeEdge_1in", Cab::AC30Blues, Mic::SM7, Pos::ConeEdge, 1},
    {"VoxAC30Blues_SM57_CapEdge_1in", Cab::AC30Blues, Mic::SM57, Pos::CapEdge, 1},
    {"VoxAC30Silvers_SM7_ConeEdge_1in", Cab::AC30Silvers, Mic::SM7, Pos::ConeEdge, 1},
    {"VoxAC30Blue_SM7_OnAsix_Eleven", Cab::AC30Blues, Mic::SM7, Pos::OnAxis, 11},
    {"Bassman_1958_4x10_L6", Cab::Bassman4x10, Mic::Generic, Pos::CapEdge, 2},
    {"Marhshall_Greenbacks_SM7_OnAxis_Eleven", Cab::MarshallGreenbacks, Mic::SM7, Pos::OnAxis, 11},
    {"Blackface_1965_2x12_L6", Cab::Blackface2x12, Mic::Generic, Pos::CapEdge, 2},
    {"AmpegSVT810_70", Cab::SVT810, Mic::Generic, Pos::CapEdge, 3},
    {"JC120_Roland12s_R121_CapEdge_3in", Cab::JC120, Mic::R121, Pos::CapEdge, 3},
    {"Marshall1960B_T75s_R121_CapEdge_1in", Cab::Marshall1960BT75, Mic::R121, Pos::CapEdge, 1},
    {"Marshall1960B_V30s_R121_CapEdge_1in", Cab::Marshall1960BV30, Mic::R121, Pos::CapEdge, 1},
    {"Sheffield1200s_5150_R121_CapEdge_1in", Cab::Sheffield5150, Mic::R121, Pos::CapEdge, 1},
    {"TweedDeluxeP12R_R121_CapEdge_3in", Cab::TweedDeluxe, Mic::R121, Pos::CapEdge, 3},
    {"TwinJensenC12N_R121_CapEdge_1in", Cab::TwinReverb, Mic::R121, Pos::CapEdge, 1},
    {"VoxAC30Blues_R121_CapEdge_3in", Cab::AC30Blues, Mic::R121, Pos::CapEdge, 3},
    {"TwinJensenC12N_R121_CapEdge_0in", Cab::TwinReverb, Mic::R121, Pos::CapEdge, 0},
    {"TweedDeluxeP12R_R121_ConeEdge_3in", Cab::TweedDeluxe, Mic::R121, Pos::ConeEdge, 3},
    {"Marshall1960A_G12Ms_R121_CapEdge_3in", Cab::Marshall1960A, Mic::R121, Pos::CapEdge, 3},
    {"DeluxeRev12K56_U47_ConeEdge_3in", Cab::DeluxeReverb, Mic::U47, Pos::ConeEdge, 3},
    {"BassmanP10Qs_U47_Cone_3in", Cab::Bassman4x10, Mic::U47, Pos::Cone, 3},
    {"B15D140_R121_FF15d_12inUp", Cab::B15, Mic::R121, Pos::FarField, 12},
    {"AquilarDB115_R121_CapEdge_24in", Cab::AguilarDB115, Mic::R121, Pos::CapEdge, 24},
    {"Hartke45XL_R121_CapEdge_24in", Cab::Hartke4x10, Mic::R121, Pos::CapEdge, 24},
    {"Matchless_G12M25_R121_CapEdge_1in", Cab::Matchless2x12, Mic::R121, Pos::CapEdge, 1},
    {"HiwattSE4123_R121_ConeEdge_1in", Cab::Hiwatt4x12, Mic::R121, Pos::ConeEdge, 1},
    {"BassmanP10Qs_C414_CapEdge_1in", Cab::Bassman4x10, Mic::C414, Pos::CapEdge, 1},
    {"ENGLProV30s_SM7_CapEdge_1in", Cab::ENGLPro, Mic::SM7, Pos::CapEdge, 1},
    {"Marshall1960A_G12Ms_U87_CapEdge_1in", Cab::Marshall1960A, Mic::U87, Pos::CapEdge, 1},
    {"Orange4x12_V30s_U87_CapEdge_1in", Cab::Orange4x12, Mic::U87, Pos::CapEdge, 1},
    {"Randall_Uberkab_T75V30_SM7_CapEdge_1in", Cab::RandallUberkab, Mic::SM7, Pos::CapEdge, 1},
    {"Soldano412BLegendV12s_SM7_CapEdge_1in", Cab::Soldano4x12, Mic::SM7, Pos::CapEdge, 1},
    {"TweedDeluxeP12R_C414_CapEdge_1in", Cab::TweedDeluxe, Mic::C414, Pos::CapEdge, 1},
    {"TwinJensenC12N_C414_CapEdge_1in", Cab::TwinReverb, Mic::C414, Pos::CapEdge, 1},
    {"VHT_Uberkab_V30_SM7_CapEdge_1in", Cab::VHTUberkab, Mic::SM7, Pos::CapEdge, 1},
};
// kEntryResponse refers to the rows by position, so a row inserted in the middle shifts every
// later entry to another response. The names are more than labels: the model seeds its cone detail
// from them, so even a corrected spelling changes the sound.
constexpr size_t kResponseCount = std::size(kResponses);
static_assert(kResponseCount == 47);

// Response row of each entry: entry 0 names the response of entry 1 (it passes the audio
// through), entries 4 and 5 share one.
constexpr std::array<unsigned char, CabDatabase::numEntries> kEntryResponse = {
    0,  0,  1,  2,  3,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};

// Returns string literals, so the entries can keep the pointers without owning them. Entry 0 still
// gets a response of its own like the others; only its name sets it apart from entry 1.
const char* entryName(unsigned entry)
{
    return entry == 0 ? "CabNone" : entry == 1 ? "Bassman59" : "noname";
}

// Every rate's responses and entries, rendered once.
struct Store
{
    // The entries hold raw pointers into these two arrays of vectors. Resizing a vector after its
    // entries are set, or copying the store, would leave pointers to the wrong memory.
    std::array<std::vector<float>, kTableCount> samples;
    std::array<std::vector<std::string>, kTableCount> responseNames;
    std::array<std::array<CabDatabaseEntry, CabDatabase::numEntries>, kTableCount> entries{};

    Store()
    {
        for (size_t t = 0; t < kTableCount; ++t)
            fill(t, *kTables[t]);
    }

    void fill(size_t t, const CabDatabase& db)
    {
        const int length = db.length();
        std::array<int, kResponseCount> offset;
        // -1 marks a response that no covered entry uses; it is neither given space nor rendered.
        offset.fill(-1);
        int used = 0;
        // The first entry to need a response claims the next block, and later entries find it
        // already placed. At 22050 Hz the 19 covered entries use 17 distinct responses, because 0
        // and 1 share one and so do 4 and 5. That makes 17 * 472 = 8024 values.
        for (unsigned e = 0; e < db.covered(); ++e)
            if (offset[kEntryResponse[e]] < 0)
                offset[kEntryResponse[e]] = length * used++;
        // Both vectors get their final size before any pointer into them is taken. This matters
        // for the names too, as a short string may keep its characters inside the string object,
        // which would move on a reallocation.
        samples[t].assign(static_cast<size_t>(length * used), 0.0f);
        responseNames[t].resize(CabDatabase::numEntries);
        // The level is normalised over the rate's default tap count, while the full stored length
        // is written. Changing taps in a table therefore changes the loudness of its responses.
        for (size_t r = 0; r < kResponseCount; ++r)
            if (offset[r] >= 0)
                Model::render(kResponses[r], db.rate(), samples[t].data() + offset[r], length, db.taps());
        for (unsigned e = 0; e < CabDatabase::numEntries; ++e)
        {
            CabDatabaseEntry& out = entries[t][e];
            // Entries beyond the covered range keep this blank form, with empty strings in place
            // of null names.
            out = {"", nullptr, 0, ""};
            if (e >= db.covered())
                continue;
            const size_t r = kEntryResponse[e];
            // The name must be in its final place before the next line takes its c_str().
            responseNames[t][e] = std::string(kResponses[r].name) + kSuffix[t];
            out = {entryName(e), samples[t].data() + offset[r], length, responseNames[t][e].c_str()};
        }
    }
};

const Store& store()
{
    // A function-local static is built on the first call, and other threads calling meanwhile wait
    // for it. That call allocates and renders every rate, so it must not fall on the audio thread.
    static const Store s;
    return s;
}
} // namespace

const CabDatabaseEntry& CabDatabase::operator[](unsigned entry) const
{
    // A negative index converted to unsigned becomes huge and also ends at entry 48. At the rates
    // that cover fewer entries that one is blank, so callers have to expect a null response.
    return store().entries[static_cast<size_t>(table)][std::min(entry, numEntries - 1)];
}

const CabDatabase* CabDatabase::forRate(float fs) noexcept
{
    // The comparison is exact and no nearest rate is chosen: 44101 or 192000 Hz gives nullptr.
    for (const CabDatabase* db : kTables)
        if (db->rate() == fs)
            return db;
    return nullptr;
}

int CabDatabase::maxLength() noexcept
{
    // Reads only the constants, so buffers can be sized before anything is rendered. The result is
    // 2055, from the 96 kHz table.
    int n = 0;
    for (const CabDatabase* db : kTables)
        n = std::max(n, db->length());
    return n;
}
