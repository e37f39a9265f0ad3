/*
 * Encodes bytes to base64 by hand and decodes through libb64. The encoder packs three bytes into a
 * 24-bit group and cuts it into four 6-bit letters, while the decoder allocates an upper bound and
 * trims it to the count written.
 */
#include "custom/Base64.h"

extern "C"
{
#include <b64/cdecode.h>
}

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

char letter(unsigned int bits)
{
    // The mask keeps the low six bits, so callers may shift without clearing the higher ones.
    return kAlphabet[bits & 0x3Fu];
}
// Bytes widened unsigned: `unsigned char` would promote to int before the shifts.
unsigned int byteAt(const unsigned char* data, unsigned int i)
{
    return data[i];
}
} // namespace

std::string base64_encode(const unsigned char* data, unsigned int length)
{
    std::string text;
    if (data == nullptr)
        return text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Widening first keeps
    // the addition from wrapping.
    text.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 2 < length; i += 3)
    {
        const unsigned int group = byteAt(data, i) << 16u | byteAt(data, i + 1) << 8u | byteAt(data, i + 2);
        text += {letter(group >> 18u), letter(group >> 12u), letter(group >> 6u), letter(group)};
    }
    // One leftover byte fills two letters: 0xFF becomes "/w==".
    if (length - i == 1)
    {
        const unsigned int group = byteAt(data, i) << 16u;
        text += {letter(group >> 18u), letter(group >> 12u), '=', '='};
    }
    else if (length - i == 2)
    {
        const unsigned int group = byteAt(data, i) << 16u | byteAt(data, i + 1) << 8u;
        text += {letter(group >> 18u), letter(group >> 12u), letter(group >> 6u), '='};
    }
    return text;
}

std::string base64_decode(const std::string& text)
{
    // Four characters never give more than three bytes.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    base64_decodestate state;
    base64_init_decodestate(&state);
    const int written = base64_decode_block(text.data(), static_cast<int>(text.size()), bytes.data(), &state);
    // Drops the unused tail of the buffer; a count of zero or less leaves an empty string.
    bytes.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return bytes;
}
