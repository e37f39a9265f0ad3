/*
 * Encrypts log text piece by piece and appends the resulting blocks to a file. The constructor
 * takes the block size from the key before trimming, because the trim has to cut on block
 * boundaries. Each message opens and closes the file under the lock, so no handle is held between
 * messages.
 */
#include "shell/EncryptedFileLogger.h"

#include "model/AtomicFile.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Trims use the usual block when the key is unreadable: nothing is appended then anyway.
constexpr int fallbackBlockSize = 128;

juce::String welcomeHeader(const juce::String& welcomeMessage)
{
    const juce::String lineBreak("\r\n");
    return lineBreak + juce::String::repeatedString("*", 58) + lineBreak + welcomeMessage + lineBreak +
           "Log started: " + juce::Time::getCurrentTime().toString(true, true, true, false) + lineBreak;
}

std::string readRange(const juce::File& file, juce::int64 from, juce::int64 length)
{
    std::string bytes(static_cast<std::size_t>(length), '\0');
    juce::FileInputStream input(file);
    if (!input.openedOk() || !input.setPosition(from) ||
        input.read(bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
        return {};
    return bytes;
}
} // namespace

EncryptedFileLogger::EncryptedFileLogger(const juce::File& file, const juce::String& welcomeMessage,
                                         juce::int64 maxInitialFileSize, const std::string& publicKeyPem)
    : logFile(file), key(LogCipher::createRSA(publicKeyPem))
{
    if (key)
    {
        block = LogCipher::blockSize(*key);
        piece = LogCipher::pieceSize(*key);
    }
    trimFileSize(logFile, maxInitialFileSize, block > 0 ? block : fallbackBlockSize);
    if (!logFile.exists())
        logFile.create();
    logMessage(welcomeHeader(welcomeMessage));
}

void EncryptedFileLogger::trimFileSize(const juce::File& file, juce::int64 maxFileSize, int blockSize)
{
    if (maxFileSize <= 0)
    {
        file.deleteFile();
        return;
    }
    const juce::int64 size = file.getSize();
    const juce::int64 whole = size - size % blockSize;
    // With 128-byte blocks, a 1000-byte file and a limit of 300, whole is 896 and keep is 256, so
    // bytes 640 to 895 survive.
    const juce::int64 keep = std::min(whole, maxFileSize - maxFileSize % blockSize);
    // Equal only for whole blocks within the limit, or an empty file.
    if (keep == size)
        return;
    const std::string kept = readRange(file, whole - keep, keep);
    // A failed read returns an empty string, so when keep is above 0 the old file stays as it was.
    if (kept.size() == static_cast<std::size_t>(keep))
        AtomicFile::replace(file.getFullPathName().toStdString(), kept);
}

void EncryptedFileLogger::logMessage(const juce::String& message)
{
    if (!key)
        return;
    const juce::ScopedLock lock(logLock);
    writeBlocks(message.toStdString());
}

void EncryptedFileLogger::writeBlocks(const std::string& bytes)
{
    // Binary mode matters: newline translation on Windows would change encrypted bytes and shift
    // later blocks.
    std::FILE* out = std::fopen(logFile.getFullPathName().toRawUTF8(), "ab");
    if (out == nullptr)
        return;
    std::size_t offset = 0;
    // The body runs once even for an empty message. With a piece of 100, 250 bytes go out as 100,
    // 100 and 50.
    do
    {
        const std::size_t length = std::min(bytes.size() - offset, static_cast<std::size_t>(piece));
        if (const auto encrypted = LogCipher::encrypt(*key, bytes.data() + offset, length))
            std::fwrite(encrypted->data(), 1, encrypted->size(), out);
        offset += static_cast<std::size_t>(piece);
    } while (offset < bytes.size());
    std::fclose(out);
}
