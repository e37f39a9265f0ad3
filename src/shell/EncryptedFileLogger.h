#pragma once

#include "shell/LogCipher.h"

#include <juce_core/juce_core.h>

// JUCE's file logger with every message encrypted: the file is a plain run of RSA blocks, each
// holding one piece of one message, a message's pieces consecutive and in order. Only the holder
// of the private key reads it (tools/logdecrypt).
//
// Construction follows juce::FileLogger: a limit of 0 or less deletes the file, a larger file is
// cut to its last whole blocks within the limit (a torn tail is dropped, whatever the size, so
// later blocks stay aligned), the file is created, then the welcome header is logged.
class EncryptedFileLogger : public juce::Logger
{
public:
    EncryptedFileLogger(const juce::File& file, const juce::String& welcomeMessage,
                        juce::int64 maxInitialFileSize = 128 * 1024,
                        const std::string& publicKeyPem = LogCipher::pub_rsa());

    // Any thread; a message's blocks are never interleaved with another's. A piece that fails to
    // encrypt, or a file that cannot be opened, loses its blocks silently (there is no other
    // output to report to).
    void logMessage(const juce::String& message) override;

    const juce::File& getLogFile() const noexcept { return logFile; }
    // 0 when the key could not be read (nothing is then written).
    int blockSize() const noexcept { return block; }
    int pieceSize() const noexcept { return piece; }

    // The start-up trim on its own.
    static void trimFileSize(const juce::File& file, juce::int64 maxFileSize, int blockSize);

private:
    void writeBlocks(const std::string& bytes);

    juce::File logFile;
    juce::CriticalSection logLock;
    LogCipher::Key key;
    int block = 0;
    int piece = 0;
};
