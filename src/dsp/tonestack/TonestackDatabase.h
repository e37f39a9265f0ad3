#pragma once

#include "dsp/tonestack/TonestackGenerator.h"
#include "dsp/tonestack/TonestackModels.h"

struct TonestackEntry
{
    const char* name;            // null where the rate has no entry
    const TonestackTable* table; // null where the rate has no table
};

struct TonestackDatabase
{
    TonestackEntry entries[kTonestackTypes];
};

// One database per supported rate, built on first use (thread-safe; the first call generates
// the tables, so call these off the audio thread). At 22050 Hz entry 8 holds the table of
// entry 7 and entries 10 .. 13 are empty.
const TonestackDatabase& s_TonestackDatabase_44();
const TonestackDatabase& s_TonestackDatabase_32();
const TonestackDatabase& s_TonestackDatabase_22();
const TonestackDatabase& s_TonestackDatabase_48();
const TonestackDatabase& s_TonestackDatabase_88();
const TonestackDatabase& s_TonestackDatabase_96();

// The database of `rate` by exact comparison (44100, 32000, 22050, 48000, 88200, 96000 Hz);
// null at any other rate.
const TonestackDatabase* tonestackDatabaseFor(float rate);
