/*
 * Checks the gain and crossover tables behind the amp knobs against rows written out by hand,
 * without creating an amp. tableCases() pairs each table with the rows expected at 44.1 kHz and at
 * 32 kHz, some of them derived from a shared list by withGains(). The first test reads the tables
 * at those two rates; the second reads them at four more rates and expects the 44.1 kHz rows
 * there. Crossovers are listed in Hz and become filter coefficients only when compared, so one
 * list serves every rate.
 */
#include "fx/amps/AmpTest.h"

#include "fx/amps/guitar/BritishKnobTables.h"
#include "fx/amps/guitar/ClassAKnobTables.h"
#include "fx/amps/guitar/CleanKnobTables.h"
#include "fx/amps/guitar/HighGainKnobTables.h"
#include "fx/amps/guitar/ampDeluxe65.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A table as the models' documentation gives it: per row low, middle and high gain, lower and
// upper crossover in Hz.
struct Row
{
    // Linear gains, compared for exact equality: a literal rounded differently from the one in the
    // table fails the test.
    float low, middle, high;
    double lowerHz, upperHz;
};
using Rows = std::vector<Row>;

// Each list needs exactly five rows, because the tests index 0 to 4 without looking at the size.
// The rows are knob positions a quarter apart: a knob at 0.25 lands on row 1, at 0.5 on row 2 and
// at 1 on row 4.
const Rows kPlexiVol = {{0, 0, 0.0035f, 510, 3690},
                        {0.00645175f, 0.02745175f, 0.25f, 130, 3510},
                        {0.01348625f, 0.07298625f, 0.25f, 120, 1790},
                        {0.092055f, 0.246055f, 0.5f, 100, 1180},
                        {0.215278f, 0.649278f, 1, 60, 1030}};
// Shared by six presence tables in tableCases(), so an edit here changes what all six are held to.
const Rows kPresence = {{0.27025634f, 0.27025634f, 0.27025634f, 100, 3020},
                        {0.20796825f, 0.29196826f, 0.29196826f, 100, 3000},
                        {0.21145016f, 0.33745006f, 0.33745006f, 260, 3000},
                        {0.20999978f, 0.2616308f, 0.6816304f, 110, 860},
                        {0.2044709f, 0.7924703f, 0.9604702f, 440, 2840}};
// Also the base of the gainJCM900 and gainBogner rows, which replace some gains and inherit every
// crossover from here.
const Rows kGainJCM800 = {{0, 0, 0.0056f, 550, 4200},
                          {0.0048f, 0.0064f, 0.115992f, 2220, 5980},
                          {0.0275212f, 0.0387212f, 0.4f, 360, 4130},
                          {0.31893f, 0.32293f, 1, 80, 1390},
                          {0.667965f, 0.647965f, 1, 660, 1010}};
const Rows kGainHiwatt103 = {{0.0004f, 0.003f, 0.005f, 90, 3010},
                             {0.015f, 0.024f, 0.024f, 80, 3020},
                             {0.119f, 0.14f, 0.14f, 60, 3060},
                             {0.48f, 0.52f, 0.52f, 70, 710},
                             {0.98f, 0.98f, 0.99f, 35, 3220}};
const Rows kGainAD30 = {{0.001f, 0.001f, 0.004f, 500, 2910},
                        {0.001f, 0.001f, 0.04864856f, 500, 3220},
                        {0.001f, 0.105265f, 0.308881f, 2250, 5790},
                        {0.001f, 0.5565695f, 0.3784055f, 1300, 3720},
                        {0.01222611f, 0.7984101f, 0.3600701f, 880, 2210}};
// Rows 0 to 2 are 0.6 times those of kVolJC120 and row 3 is 0.4 times (0.581764 * 0.4 =
// 0.2327056), at the same crossovers.
const Rows kGainAD30Clean = {{0.0288f, 0.024507f, 0.193707f, 310, 5790},
                             {0.0604404f, 0.0532404f, 0.3748404f, 1170, 5800},
                             {0.1632246f, 0.1560246f, 0.5232246f, 1640, 4480},
                             {0.2327056f, 0.2279056f, 0.3591056f, 1460, 4260},
                             {0.9971838f, 0.9971838f, 0.9971838f, 110, 3000}};

const Rows kRect2Gain = {{0.0004f, 0.0004f, 0.000616244f, 150, 1700},
                         {0.000948485f, 0.001009674f, 0.03830643f, 1555, 3395},
                         {0.01424234f, 0.031070245f, 0.48374084f, 130, 2695},
                         {0.11457332f, 0.35352954f, 0.8819257f, 215, 1435},
                         {0.21611628f, 0.8858668f, 0.82865196f, 240, 720}};
const Rows kGainENGL = {{0, 0, 0.0003f, 190, 2500},
                        {0, 0.0023884f, 0.0171884f, 240, 5520},
                        {0.0012f, 0.0341604f, 0.1649604f, 280, 5040},
                        {0, 0.3171385f, 0.5495385f, 300, 3780},
                        {0.102759f, 1, 0.918759f, 360, 1210}};
// Gains are not capped at 1: the middle band of row 4 is 1.129293.
const Rows kGainEVH = {{0, 0, 0.008f, 500, 2910},
                       {0, 0, 0.06881f, 500, 3220},
                       {0, 0.14889f, 0.43689f, 2250, 5790},
                       {0, 0.787227f, 0.535227f, 1300, 3720},
                       {0.017293f, 1.129293f, 0.509293f, 880, 2210}};
// kGainEVH with lower gains at the same crossovers: rows 0 and 1 are a tenth, row 2 a fifth
// (0.14889 * 0.2 = 0.029778) and row 3 a half. Row 4 is unchanged, so the two lists meet at full
// knob.
const Rows kGainEVH32 = {{0, 0, 0.0008f, 500, 2910},
                         {0, 0, 0.006881f, 500, 3220},
                         {0, 0.029778f, 0.087378f, 2250, 5790},
                         {0, 0.3936135f, 0.2676135f, 1300, 3720},
                         {0.017293f, 1.129293f, 0.509293f, 880, 2210}};
const Rows kGainAC30TB = {{0.003f, 0.003f, 0.015f, 300, 3200},
                          {0.009671493f, 0.008538621f, 0.0345947f, 1900, 4790},
                          {0.042489212f, 0.039090592f, 0.17163675f, 1650, 6800},
                          {0.2453199f, 0.24154367f, 0.4435727f, 2120, 6330},
                          {0.9949609f, 0.9949609f, 0.9949609f, 35, 3200}};
const Rows kGainMatchlessDC30 = {{0, 0.007f, 0.01f, 2110, 3100},
                                 {0.004f, 0.017659f, 0.113659f, 400, 4880},
                                 {0.004f, 0.085914f, 0.473914f, 450, 5180},
                                 {0.014338f, 0.466338f, 0.838338f, 640, 4490},
                                 {0, 1, 1, 620, 2000}};
// A cut works downwards: the high gain falls from row to row, from 0.577 to exactly 0 in row 4,
// while the low gain never drops below 0.69.
const Rows kCutAC30 = {{0.69329345f, 0.5812935f, 0.5772936f, 120, 930},
                       {0.69400895f, 0.5220091f, 0.5180091f, 170, 900},
                       {0.69485044f, 0.39485073f, 0.38685074f, 280, 1400},
                       {0.999999f, 0.58338785f, 0.20338826f, 35, 560},
                       {0.69171715f, 0.4437174f, 0, 580, 680}};
// Rows 0 to 2 are a tenth of kVolJC120 and row 3 is a quarter (0.581764 / 4 = 0.145441), at the
// same crossovers.
const Rows kTwin65Vol = {{0.0048f, 0.0040845f, 0.0322845f, 310, 5790},
                         {0.0100734f, 0.0088734f, 0.0624734f, 1170, 5800},
                         {0.0272041f, 0.0260041f, 0.0872041f, 1640, 4480},
                         {0.145441f, 0.142441f, 0.224441f, 1460, 4260},
                         {0.8484547f, 0.8484547f, 0.8484547f, 110, 3000}};
const Rows kVolJC120 = {{0.048f, 0.040845f, 0.322845f, 310, 5790},
                        {0.100734f, 0.088734f, 0.624734f, 1170, 5800},
                        {0.272041f, 0.260041f, 0.872041f, 1640, 4480},
                        {0.581764f, 0.569764f, 0.897764f, 1460, 4260},
                        {0.908182f, 0.908182f, 0.908182f, 110, 3000}};
const Rows kGainDrZ = {{0.001f, 0, 0.04f, 160, 580},
                       {0.007f, 0, 0.2f, 160, 580},
                       {0.0588f, 0.4f, 0.4f, 180, 90},
                       {0.3605f, 0.7f, 0.7f, 90, 1600},
                       {1, 1, 1, 35, 2180}};
const Rows kGainBassmanBright = {{0.0005f, 0.002f, 0.002f, 500, 3020},
                                 {0.0159621f, 0.011566995f, 0.087386966f, 990, 4400},
                                 {0.089039214f, 0.071081854f, 0.5379732f, 1750, 6200},
                                 {0.2611755f, 0.24920394f, 0.668209f, 840, 5360},
                                 {0.999f, 0.999f, 0.999f, 100, 3010}};
const Rows kPresnBassman = {{0.30074844f, 0.41731974f, 0.27160564f, 60, 1700},
                            {0.35640183f, 0.41468748f, 0.35640183f, 140, 2820},
                            {0.3252481f, 0.44181934f, 0.44181934f, 140, 3000},
                            {0.31127083f, 0.48612773f, 0.5444134f, 220, 1440},
                            {0.35728619f, 0.5321431f, 0.707f, 500, 1750}};

// Returns a copy of the list with the three gains of row r replaced. The list comes in by value,
// so the shared constants stay as they are.
Rows withGains(Rows rows, int r, float low, float middle, float high)
{
    // The crossovers are carried over from the row being replaced: row 4 of kTwin65Vol keeps 110
    // and 3000 Hz whatever its new gains. The index is unchecked and must be 0 to 4.
    rows[static_cast<size_t>(r)] = {low, middle, high, rows[static_cast<size_t>(r)].lowerHz,
                                    rows[static_cast<size_t>(r)].upperHz};
    return rows;
}

struct TableCase
{
    const char* name;
    // A reference, so the table itself is read, not a copy, and it must outlive the case.
    const AmpKnobTableDef& table;
    // Expected at 44.1 kHz and also at every rate other than 32 kHz.
    Rows at44;
    // Expected at 32 kHz only; a separate list because a few tables have other gains there.
    Rows at32;
};

// Called from the test bodies, by which time the row lists above are initialised.
std::vector<TableCase> tableCases()
{
    // Row 3 of the base times 0.7: 0.31893 * 0.7 = 0.223251.
    const Rows jcm900 = withGains(kGainJCM800, 3, 0.223251f, 0.226051f, 0.7f);
    // Row 3 of the base times 0.4: 0.31893 * 0.4 = 0.127572.
    const Rows bogner32 = withGains(kGainJCM800, 3, 0.127572f, 0.129172f, 0.4f);
    // Built on bogner32, so it keeps the changed row 3. The two differ in row 0 alone, where the
    // high gain is 0.014 instead of 0.0056.
    const Rows bogner44 = withGains(bogner32, 0, 0, 0, 0.014f);
    const Rows deluxe65 = withGains(kTwin65Vol, 4, 0.4887274f, 0.5587274f, 0.5587274f);
    // Three entries expect different rows at the two rates: gainBogner in row 0, gainAD30_clean in
    // row 4 and gainEVHWithLow32 in rows 0 to 3. A new table is covered by both tests once it has
    // an entry here.
    return {
        {"plexiVol", plexiVol, kPlexiVol, kPlexiVol},
        {"presnPlexi", presnPlexi, kPresence, kPresence},
        {"presnJCM800", presnJCM800, kPresence, kPresence},
        {"presnBogner", presnBogner, kPresence, kPresence},
        {"gainJCM800", gainJCM800, kGainJCM800, kGainJCM800},
        {"gainJCM900", gainJCM900, jcm900, jcm900},
        {"gainBogner", gainBogner, bogner44, bogner32},
        {"gainHiwatt103", gainHiwatt103, kGainHiwatt103, kGainHiwatt103},
        {"gainAD30", gainAD30, kGainAD30, kGainAD30},
        {"gainAD30_clean", gainAD30_clean, kGainAD30Clean,
         withGains(kGainAD30Clean, 4, 0.9882002f, 0.9882002f, 0.9882002f)},
        {"rect2Gain", rect2Gain, kRect2Gain, kRect2Gain},
        {"gainENGL", gainENGL, kGainENGL, kGainENGL},
        {"gainEVH", gainEVH, kGainEVH, kGainEVH},
        {"gainEVH with gainEVH_32", gainEVHWithLow32, kGainEVH, kGainEVH32},
        {"presnRect", presnRect, kPresence, kPresence},
        {"presnENGL", presnENGL, kPresence, kPresence},
        {"presnEVH", presnEVH, kPresence, kPresence},
        {"gainAC30TB", gainAC30TB, kGainAC30TB, kGainAC30TB},
        {"gainMatchlessDC30", gainMatchlessDC30, kGainMatchlessDC30, kGainMatchlessDC30},
        {"cutAC30", cutAC30, kCutAC30, kCutAC30},
        {"presnMatchlessDC30", presnMatchlessDC30, kCutAC30, kCutAC30},
        {"twin65Vol", twin65Vol, kTwin65Vol, kTwin65Vol},
        {"ampDeluxe65::twin65Vol", ampDeluxe65::twin65Vol, deluxe65, deluxe65},
        {"volJC120", volJC120, kVolJC120, kVolJC120},
        {"gainDrZ", gainDrZ, kGainDrZ, kGainDrZ},
        {"gainBassmanBright", gainBassmanBright, kGainBassmanBright, kGainBassmanBright},
        {"presnBassman", presnBassman, kPresnBassman, kPresnBassman},
    };
}

// The 44.1 and 32 kHz tables hold the given gains and b0 = 1 - exp(-2 pi fc / fs) exactly.
TEST(AmpKnobTables, GivenRatesHoldTheGivenRows)
{
    for (const TableCase& c : tableCases())
        for (const auto& [rate, rows] : {std::pair{44100.0f, c.at44}, std::pair{32000.0f, c.at32}})
        {
            GainKnob::Table t;
            c.table.at(rate, t);
            for (int r = 0; r < 5; ++r)
            {
                // Names the table, rate and row in a failure, which the bare comparisons below
                // would not show.
                SCOPED_TRACE(::testing::Message() << c.name << " at " << rate << " Hz, row " << r);
                const Row& want = rows[static_cast<size_t>(r)];
                EXPECT_EQ(t[r][0], want.low);
                EXPECT_EQ(t[r][1], want.middle);
                EXPECT_EQ(t[r][2], want.high);
                // The coefficient depends on the rate although the crossover does not: 510 Hz
                // gives about 0.0701 at 44.1 kHz and 0.0953 at 32 kHz.
                EXPECT_EQ(t[r][3], onePoleB0(want.lowerHz, rate));
                EXPECT_EQ(t[r][4], onePoleB0(want.upperHz, rate));
            }
        }
}

// The other engine rates get the 44.1 kHz gains, and coefficients of the same crossovers.
TEST(AmpKnobTables, OtherRatesKeepGainsAndCrossovers)
{
    for (const TableCase& c : tableCases())
        for (float rate : {22050.0f, 48000.0f, 88200.0f, 96000.0f})
        {
            GainKnob::Table t;
            c.table.at(rate, t);
            for (int r = 0; r < 5; ++r)
            {
                SCOPED_TRACE(::testing::Message() << c.name << " at " << rate << " Hz, row " << r);
                // Taken from at44 even at 22050 Hz, below 32 kHz: row 0 of gainBogner must have a
                // high gain of 0.014 there, not 0.0056.
                const Row& want = c.at44[static_cast<size_t>(r)];
                EXPECT_EQ(t[r][0], want.low);
                EXPECT_EQ(t[r][1], want.middle);
                EXPECT_EQ(t[r][2], want.high);
                // Compares in Hz with a relative tolerance of 0.01 %, which is 0.051 Hz at 510 Hz,
                // so a wrong crossover shows up as a readable frequency.
                EXPECT_NEAR(crossoverHz(t[r][3], rate), want.lowerHz, 1e-4 * want.lowerHz);
                EXPECT_NEAR(crossoverHz(t[r][4], rate), want.upperHz, 1e-4 * want.upperHz);
                // The six-rate models' tables of these rates are the same rows.
                EXPECT_EQ(t[r][3], onePoleB0(want.lowerHz, rate));
                // Exact, unlike the check in Hz above. An upper crossover of 3690 Hz needs about
                // 0.215 at 96 kHz against 0.409 at 44.1 kHz, so a table that reused its 44.1 kHz
                // coefficients would fail.
                EXPECT_EQ(t[r][4], onePoleB0(want.upperHz, rate));
            }
        }
}
} // namespace
