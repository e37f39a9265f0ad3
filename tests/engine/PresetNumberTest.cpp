/*
 * Checks how preset numbers turn into text and back. Reals are written by realText and must come
 * back from readReal as the same float, first for chosen values and then for a large random set.
 * The last test fixes what the readers accept, covering signs, blanks, trailing characters,
 * overflow and empty text. The tests share no state and can run in any order.
 */
#include "engine/preset/PresetNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

// Six fixed decimals are used whenever they read back as the same float, and otherwise a form with
// enough digits. 0.76f gives "0.760000", but 1e-7f would become "0.000000" and is written "1e-07",
// and 0.1234567f would lose its last digit. 1e30f stays long because its fixed form is exact.
TEST(PresetNumber, RealsKeepTheirOldTextWhereItWasExactAndReadBackOtherwise)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.500000"},   {1.0f, "1.000000"},     {0.0f, "0.000000"},
        {-0.0f, "-0.000000"}, {0.76f, "0.760000"},    {0.001f, "0.001000"},
        {0.3f, "0.300000"},   {1e-7f, "1e-07"},       {0.1234567f, "0.1234567"},
        {4e-7f, "4e-07"},     {-2.5e-9f, "-2.5e-09"}, {1e30f, "1000000015047466219876688855040.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetNumber::realText(c.value), c.text) << c.value;
}

TEST(PresetNumber, EveryFiniteFloatReadsBackAsItself)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> knob(0.0f, 1.0f);
    for (int i = 0; i < 200000; ++i)
    {
        // Even turns take any 32-bit pattern, which reaches huge, tiny and negative values; odd
        // turns stay between 0 and 1. The fixed seed repeats the same draws on each run.
        const float value = i % 2 == 0 ? std::bit_cast<float>(bits(random)) : knob(random);
        // Some patterns are infinity or NaN, which the round trip does not cover.
        if (!std::isfinite(value))
            continue;
        double back = 0.0;
        ASSERT_TRUE(PresetNumber::readReal(PresetNumber::realText(value).c_str(), back));
        // Comparing bits also catches a lost minus sign on zero, since -0.0f == 0.0f is true.
        ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(back)), std::bit_cast<uint32_t>(value))
            << PresetNumber::realText(value);
    }
    // Random draws would hardly hit these limits. The smallest ones would turn into zero with six
    // fixed decimals.
    const float extremes[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};
    for (float value : extremes)
    {
        double back = 0.0;
        ASSERT_TRUE(PresetNumber::readReal(PresetNumber::realText(value).c_str(), back));
        EXPECT_EQ(static_cast<float>(back), value) << PresetNumber::realText(value);
    }
}

TEST(PresetNumber, ReadingFollowsTheOldQueries)
{
    struct IntCase
    {
        const char* text;
        bool ok;
        int value;
    };
    // Reading stops at the first character that does not fit, so "7.9" gives 7 and "+4x" gives 4.
    // Without a digit it fails, and a number too large for int is refused rather than clamped.
    const IntCase ints[] = {{"12", true, 12},
                            {" -3", true, -3},
                            {"+4x", true, 4},
                            {"7.9", true, 7},
                            {"", false, 0},
                            {"x1", false, 0},
                            {"-", false, 0},
                            {"99999999999", false, 0},
                            {"2147483647", true, 2147483647}};
    for (const IntCase& c : ints)
    {
        int value = 0;
        EXPECT_EQ(PresetNumber::readInt(c.text, value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    struct BoolCase
    {
        const char* text;
        bool ok;
        bool value;
    };
    // Words match in any case but must be whole and without a leading blank, unlike numbers. A
    // nonzero number such as "10" counts as true.
    const BoolCase bools[] = {{"true", true, true},   {"TRUE", true, true},   {"Yes", true, true},
                              {"10", true, true},     {"false", true, false}, {"No", true, false},
                              {"0", true, false},     {"", false, false},     {"t", false, false},
                              {" true", false, false}};
    for (const BoolCase& c : bools)
    {
        // Starts as the opposite of the expected value, so a reader that reports success without
        // storing anything fails.
        bool value = !c.value;
        EXPECT_EQ(PresetNumber::readBool(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    double real = 0.0;
    // Reading accepts nan as a real, so a caller that needs a finite value has to test for it.
    EXPECT_TRUE(PresetNumber::readReal("nan", real));
    EXPECT_TRUE(std::isnan(real));
    EXPECT_TRUE(PresetNumber::readReal(" 0.25abc", real));
    EXPECT_EQ(real, 0.25);
    EXPECT_FALSE(PresetNumber::readReal("", real));
    EXPECT_FALSE(PresetNumber::readReal("abc", real));
    EXPECT_FALSE(PresetNumber::readReal(nullptr, real));
}
