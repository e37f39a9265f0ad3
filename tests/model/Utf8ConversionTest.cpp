#include "model/Utf8Conversion.h"

#include <gtest/gtest.h>

TEST(Utf8Conversion, DecodeTable)
{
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
        std::wstring out = L"old";
        utf8toWStr(out, c.bytes);
        EXPECT_EQ(out, c.text);
    }
}

TEST(Utf8Conversion, EncodeTable)
{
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
    const std::wstring text = L"Amp \u00C9cho \u20AC \U0001F3B8 \u4E2D";
    EXPECT_EQ(utf8toWStr(wstrToUtf8(text)), text);
}
