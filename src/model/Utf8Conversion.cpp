/*
 * Converts between wide text and UTF-8, and repairs UTF-8 of unknown quality. One byte-wise
 * decoder serves both uses: it hands each finished code point to a callback, which appends it to a
 * wide string or encodes it again with appendUtf8. After the last byte, finish must run so that a
 * cut-off sequence is still reported.
 */
#include "model/Utf8Conversion.h"

#include <cstdint>

namespace
{
constexpr uint32_t replacementCharacter = 0xFFFD;

char continuationByte(uint32_t c, int shift)
{
    return static_cast<char>(0x80 | ((c >> shift) & 0x3F));
}

void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | ((c >> 6) & 0x1F));
        out += continuationByte(c, 0);
    }
    else if (c < 0x10000)
    {
        // U+20AC becomes E2 82 AC: the top 4 bits go into the lead byte, then two groups of 6 bits
        // follow. A surrogate from wide text is encoded here too.
        out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
        out += continuationByte(c, 6);
        out += continuationByte(c, 0);
    }
    else if (c <= 0x10FFFF)
    {
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += continuationByte(c, 12);
        out += continuationByte(c, 6);
        out += continuationByte(c, 0);
    }
    else
    {
        out += '?';
    }
}

// Decoder state: `pending` continuation bytes still expected for `value`, a sequence of
// `length` bytes. The strict form (text from outside) also replaces interrupted sequences,
// overlong forms, surrogates and values above U+10FFFF; the lenient one is the wide-text
// decoding, which keeps them.
template <class Emit> struct Utf8Decoder
{
    Emit emit;
    bool strict = false;
    int pending = 0;
    int length = 0;
    uint32_t value = 0;

    void startSequence(uint32_t leadBits, int continuations)
    {
        if (strict && pending > 0)
            emit(replacementCharacter);
        value = leadBits;
        pending = continuations; // lenient: an unfinished sequence is dropped silently
        length = continuations + 1;
    }

    void feed(uint8_t byte)
    {
        if (byte < 0x80)
        {
            // ASCII inside an unfinished sequence gives U+FFFD and then the character itself, in
            // both forms.
            if (pending > 0)
                emit(replacementCharacter);
            emit(byte);
            pending = 0;
        }
        else if (byte < 0xC0)
            feedContinuation(byte);
        else if (byte < 0xE0)
            startSequence(byte & 0x1F, 1);
        else if (byte < 0xF0)
            startSequence(byte & 0x0F, 2);
        else if (byte < 0xF8)
            startSequence(byte & 0x07, 3);
        else
        {
            // Bytes F8 to FF start no sequence. One that interrupts a sequence gives a single
            // U+FFFD for both.
            emit(replacementCharacter);
            pending = 0;
        }
    }

    void feedContinuation(uint8_t byte)
    {
        if (pending == 0)
        {
            emit(replacementCharacter);
            return;
        }
        value = (value << 6) | (byte & 0x3F);
        if (--pending == 0)
            emit(strict && !isScalarValue() ? replacementCharacter : value);
    }

    // The shortest form of a Unicode scalar value.
    bool isScalarValue() const
    {
        // Indexed by `length`, which is 2 to 4 here. C0 AF decodes to 0x2F with length 2, below
        // 0x80, so it is overlong and rejected.
        constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        return value >= smallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    }

    void finish()
    {
        if (pending > 0)
            emit(replacementCharacter);
    }
};

template <class Emit> void decode(const std::string& in, bool strict, Emit emit)
{
    // Aggregate initialisation: `emit` and `strict` must stay the first two fields, in this order.
    Utf8Decoder<Emit> decoder{emit, strict};
    for (char c : in)
        decoder.feed(static_cast<uint8_t>(c));
    decoder.finish();
}
} // namespace

void wstrToUtf8(std::string& out, const std::wstring& in)
{
    out.clear();
    for (wchar_t c : in)
        appendUtf8(out, static_cast<uint32_t>(c));
}

std::string wstrToUtf8(const std::wstring& in)
{
    std::string out;
    wstrToUtf8(out, in);
    return out;
}

void utf8toWStr(std::wstring& out, const std::string& in)
{
    out.clear();
    decode(in, false, [&out](uint32_t c) { out += static_cast<wchar_t>(c); });
}

std::wstring utf8toWStr(const std::string& in)
{
    std::wstring out;
    utf8toWStr(out, in);
    return out;
}

std::string validUtf8(const std::string& bytes)
{
    std::string out;
    // Only a first estimate, since one invalid byte can grow to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    decode(bytes, true, [&out](uint32_t c) { appendUtf8(out, c); });
    return out;
}

std::string validUtf8(const char* bytes)
{
    return bytes != nullptr ? validUtf8(std::string(bytes)) : std::string();
}
