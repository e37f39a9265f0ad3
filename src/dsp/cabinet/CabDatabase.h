#pragma once

// One entry of a rate's cabinet database. Entries a rate does not cover have an empty name,
// no response and length 0.
struct CabDatabaseEntry
{
    const char* name;         // "CabNone", "Bassman59" or "noname"
    const float* response;    // nullptr where the rate has no response
    int length;               // stored values of the response
    const char* responseName; // the response's array name with the rate suffix
};

// The factory cabinet responses of one sample rate (49 entries). The six tables are constants;
// their responses are rendered by CabResponseModel for all rates at once on the first access
// (CabSim's constructor makes it; message thread), and are read-only from then on.
class CabDatabase
{
public:
    static constexpr unsigned numEntries = 49;

    constexpr CabDatabase(int tableIndex, float rate, int taps, int length, unsigned covered)
        : table(tableIndex), hz(rate), tapCount(taps), storedLength(length), coveredEntries(covered)
    {
    }

    // Entries past the last one read as the last one.
    const CabDatabaseEntry& operator[](unsigned entry) const;

    float rate() const noexcept { return hz; }
    int taps() const noexcept { return tapCount; }               // the default tap count of the rate
    int length() const noexcept { return storedLength; }         // values of every stored response
    unsigned covered() const noexcept { return coveredEntries; } // entries 0 .. covered - 1 exist

    // The table of exactly this rate (tried in the order 44100, 32000, 22050, 48000, 88200,
    // 96000 Hz), or nullptr.
    static const CabDatabase* forRate(float fs) noexcept;
    // Longest stored response of any rate.
    static int maxLength() noexcept;

private:
    int table;
    float hz;
    int tapCount;
    int storedLength;
    unsigned coveredEntries;
};

extern const CabDatabase s_CabDatabase_44;
extern const CabDatabase s_CabDatabase_32;
extern const CabDatabase s_CabDatabase_22;
extern const CabDatabase s_CabDatabase_48;
extern const CabDatabase s_CabDatabase_88;
extern const CabDatabase s_CabDatabase_96;
