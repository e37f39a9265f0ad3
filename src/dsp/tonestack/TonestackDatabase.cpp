/*
 * Builds the table set of a sample rate the first time that rate is asked for and keeps it in
 * static storage. Each rate has its own template instance and so its own storage, and a rate
 * nobody asks for is never generated. The lookup by rate forwards to the named functions, so both
 * ways reach the same object.
 */
#include "dsp/tonestack/TonestackDatabase.h"

namespace
{
constexpr int kSuperSonic = 7, kAD30 = 8, kLastAt22k = 9;

// The entries point into the tables of the same object, so it must stay where it was built; a
// copy's entries would still point at the original.
struct RateTables
{
    TonestackTable tables[kTonestackTypes];
    TonestackDatabase database;
};

// `entries` of the models 0 .. entries - 1 at the rate fs.
void build(RateTables& r, double fs, int entries)
{
    for (int type = 0; type < kTonestackTypes; ++type)
    {
        const bool present = type < entries;
        if (present)
            tonestackTableAt(type, fs, r.tables[type]);
        r.database.entries[type] = {present ? kTonestackModels[type].name : nullptr,
                                    present ? &r.tables[type] : nullptr};
    }
}

// At 22050 Hz the models after entry 9 have no table and entry 8 plays the table of entry 7.
template <int Rate> const TonestackDatabase& databaseAt()
{
    // The inner static is the storage; the initialiser of the outer reference fills it once,
    // before a caller can see it.
    static const RateTables& tables = []() -> const RateTables&
    {
        static RateTables r;
        constexpr bool reduced = Rate == 22050;
        build(r, Rate, reduced ? kLastAt22k + 1 : kTonestackTypes);
        // Has to follow build(), which writes each entry and would undo the redirect. Entry 8
        // keeps its own name.
        if (reduced)
            r.database.entries[kAD30].table = &r.tables[kSuperSonic];
        return r;
    }();
    return tables.database;
}
} // namespace

const TonestackDatabase& s_TonestackDatabase_44()
{
    return databaseAt<44100>();
}

const TonestackDatabase& s_TonestackDatabase_32()
{
    return databaseAt<32000>();
}

const TonestackDatabase& s_TonestackDatabase_22()
{
    return databaseAt<22050>();
}

const TonestackDatabase& s_TonestackDatabase_48()
{
    return databaseAt<48000>();
}

const TonestackDatabase& s_TonestackDatabase_88()
{
    return databaseAt<88200>();
}

const TonestackDatabase& s_TonestackDatabase_96()
{
    return databaseAt<96000>();
}

const TonestackDatabase* tonestackDatabaseFor(float rate)
{
    if (rate == 44100.0f)
        return &s_TonestackDatabase_44();
    if (rate == 32000.0f)
        return &s_TonestackDatabase_32();
    if (rate == 22050.0f)
        return &s_TonestackDatabase_22();
    if (rate == 48000.0f)
        return &s_TonestackDatabase_48();
    if (rate == 88200.0f)
        return &s_TonestackDatabase_88();
    if (rate == 96000.0f)
        return &s_TonestackDatabase_96();
    return nullptr;
}
