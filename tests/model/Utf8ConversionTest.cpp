/*
 * Pins down the conversions between UTF-8 and wide strings, and validUtf8(), which repairs
 * arbitrary bytes. utf8toWStr() is lenient and lets overlong forms and values above U+10FFFF
 * through, while validUtf8() puts U+FFFD in their place. The last test feeds random bytes through
 * validUtf8() and toJuceString() to check that JUCE accepts the repaired text.
 */
#include "model/Utf8Conversion.h"
#include "model/JuceText.h"

#include <gtest/gtest.h>

#include <random>

TEST(Utf8Conversion, DecodeTable)
{
    // One wchar_t holds one code point here, so the type must be 32 bits wide: F7 BF BF BF carries
    // 3 + 6 + 6 + 6 set bits, which is 0x1FFFFF. Literals such as "\xC3" "A" are split because a
    // hex escape would otherwise swallow the A.
    const struct
    {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"A\xC3\xA9", L"A\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x8E\xB8", L"\U0001F3B8"},
        {"A\xC3", L"A\uFFFD"}, // unfinished at the end
        {"\xC3"
         "A",
         L"\uFFFDA"},                // unfinished before an ASCII byte
        {"\xE2\xC3\xA9", L"\u00E9"}, // interrupted by a lead byte: dropped silently
        {"\x80", L"\uFFFD"},         // stray continuation
        {"\xFF", L"\uFFFD"},         // invalid lead
        {"\xF8"
         "A",
         L"\uFFFDA"},
        {"\xC0\x80", std::wstring(1, L'\0')}, // overlong forms are not rejected
        {"\xF7\xBF\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x1FFFFF))},
        {"", L""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(utf8toWStr(c.bytes), c.text) << c.bytes;
        // Old content shows that the output is replaced, not appended to; the empty case must
        // clear it.
        std::wstring out = L"old";
        utf8toWStr(out, c.bytes);
        EXPECT_EQ(out, c.text);
    }
}

TEST(Utf8Conversion, EncodeTable)
{
    // 0x110000 is the first value past the Unicode range and becomes a plain question mark, not
    // U+FFFD.
    const struct
    {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"A", "A"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"\U0001F3B8", "\xF0\x9F\x8E\xB8"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), "\xED\xA0\x80"}, // surrogates as any value
        {std::wstring(1, static_cast<wchar_t>(0x10FFFF)), "\xF4\x8F\xBF\xBF"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), "?"},
        {L"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(wstrToUtf8(c.text), c.bytes);
        std::string out = "old";
        wstrToUtf8(out, c.text);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(Utf8Conversion, RoundTripOfValidText)
{
    // Covers sequences of one to four bytes. Only valid text survives the round trip, since a
    // decoded U+FFFD no longer tells which bytes it replaced.
    const std::wstring text = L"Amp \u00C9cho \u20AC \U0001F3B8 \u4E2D";
    EXPECT_EQ(utf8toWStr(wstrToUtf8(text)), text);
}

TEST(Utf8Conversion, ValidUtf8ReplacesEveryInvalidSequence)
{
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // A rejected sequence gets one marker however long it is, so F4 90 80 80 gives one, whereas F8
    // and FF are separate bad bytes and give two. The "a\0b" case passes its length explicitly, or
    // the string would end at the NUL.
    const struct
    {
        std::string bytes, text;
    } cases[] = {
        {"plain /path", "plain /path"},
        {"A\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8 \xF4\x8F\xBF\xBF",
         "A\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8 \xF4\x8F\xBF\xBF"},
        {"/\x80", "/" + r},                        // a refused custom-model id
        {"caf\xE9.Preset", "caf" + r + ".Preset"}, // a Latin-1 byte in a path
        {"A\xC3", "A" + r},                        // unfinished at the end
        {"\xE2\xC3\xA9", r + "\xC3\xA9"},          // interrupted by a lead byte: marked, unlike utf8toWStr
        {"\xC0\xAF", r},                           // overlong "/"
        {"\xE0\x80\xAF", r},
        {"\xC1\xBF", r},
        {"\xED\xA0\x80", r},     // surrogate
        {"\xF4\x90\x80\x80", r}, // above U+10FFFF
        {"\xF7\xBF\xBF\xBF", r},
        {"\xF8\xFF", r + r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validUtf8(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(validUtf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(validUtf8("/\x80"), "/" + r);
}

TEST(Utf8Conversion, AnyBytesBecomeTextJuceReadsWithinItsBuffer)
{
    // The fixed seed makes a failure repeatable, and the printed index tells which round it was.
    std::mt19937 random(16);
    std::uniform_int_distribution<int> byte(1, 255), length(0, 12); // no NUL: JUCE text ends there
    for (int i = 0; i < 5000; ++i)
    {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        for (char& b : bytes)
            b = static_cast<char>(byte(random));
        const std::string text = validUtf8(bytes);
        ASSERT_TRUE(juce::CharPointer_UTF8::isValidString(text.c_str(), static_cast<int>(text.size()))) << i;
        ASSERT_EQ(validUtf8(text), text) << "valid text comes back unchanged";
        // Takes the raw bytes, not the repaired text, so toJuceString() has to do the same repair
        // itself.
        ASSERT_EQ(toJuceString(bytes).toStdString(), text);
    }
    EXPECT_TRUE(toJuceString(static_cast<const char*>(nullptr)).isEmpty());
}
