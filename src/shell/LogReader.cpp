/*
 * Cuts the log into blocks of the private key's size and decrypts each on its own, so one
 * unreadable block leaves its neighbours readable.
 */
#include "shell/LogReader.h"

#include <algorithm>

std::string LogReader::Result::text(const std::string& unreadableMark) const
{
    std::string joined;
    for (const auto& piece : pieces)
        joined += piece ? *piece : unreadableMark;
    return joined;
}

std::size_t LogReader::Result::unreadableBlocks() const
{
    return static_cast<std::size_t>(
        std::count_if(pieces.begin(), pieces.end(), [](const auto& piece) { return !piece.has_value(); }));
}

LogReader::Result LogReader::read(evp_pkey_st& privateKey, const std::string& logBytes)
{
    Result result;
    const auto block = static_cast<std::size_t>(LogCipher::blockSize(privateKey));
    std::size_t offset = 0;
    // With 256-byte blocks, 600 bytes give two pieces, at 0 and 256, and 600 - 512 = 88 torn
    // bytes.
    for (; offset + block <= logBytes.size(); offset += block)
        result.pieces.push_back(LogCipher::decrypt(privateKey, logBytes.data() + offset, block));
    result.tornBytes = logBytes.size() - offset;
    return result;
}
