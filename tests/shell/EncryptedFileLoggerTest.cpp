/*
 * Checks the encrypted log by writing with the public half of a test key and decrypting with the
 * private half, so tests can compare plain text as well as raw blocks. A block is 128 bytes and
 * carries at most 117 bytes of text, and most numbers here follow from those two sizes. Opening a
 * logger already trims the old file and writes a start header, so tests count the blocks present
 * first and look only at later ones.
 */
#include "shell/EncryptedFileLogger.h"

#include "ModelTestEnvironment.h"
#include "TestLogKey.h"
#include "shell/LogReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
class EncryptedFileLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder named after the test keeps the tests apart, and emptying it removes what an
        // earlier run left.
        folder = std::filesystem::path(testRoot()) / "log" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = juce::File(juce::String((folder / "VEXA_FX_enc.log").string()));
    }

    // The default limit of 262144 bytes is 2048 whole blocks; it governs what opening keeps of an
    // existing file.
    std::unique_ptr<EncryptedFileLogger> open(juce::int64 limit = 262144)
    {
        return std::make_unique<EncryptedFileLogger>(file, "", limit, TestLogKey::get().publicPem);
    }

    // Reads the file anew each time, even while a logger has it open, so a message must have
    // reached the file when logMessage returns. A missing file gives an empty string.
    std::string bytes() const
    {
        std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    LogReader::Result read() const { return LogReader::read(*TestLogKey::get().privateKey(), bytes()); }

    // The blocks written after the ones already there.
    LogReader::Result readAfter(std::size_t blocks) const
    {
        LogReader::Result all = read();
        // At least that many pieces must exist, or the range would run past the end. tornBytes
        // still describes the whole file.
        all.pieces.erase(all.pieces.begin(), all.pieces.begin() + static_cast<long>(blocks));
        return all;
    }

    std::filesystem::path folder;
    juce::File file;
};
} // namespace

TEST_F(EncryptedFileLoggerTest, SizesComeFromTheKey)
{
    const auto logger = open();
    EXPECT_EQ(logger->blockSize(), 128);
    // RSA with PKCS #1 v1.5 padding needs 11 bytes of each block: 128 - 11 = 117.
    EXPECT_EQ(logger->pieceSize(), 117);
}

TEST_F(EncryptedFileLoggerTest, MessagesBecomeWholePieces)
{
    const auto logger = open();
    // Lengths round up to whole pieces: 118 is 117 + 1 and takes two, 235 is 2 * 117 + 1 and takes
    // three. An empty message still takes one.
    const struct
    {
        std::size_t length;
        std::size_t blocks;
    } cases[] = {{117, 1}, {118, 2}, {234, 2}, {235, 3}, {0, 1}};
    for (const auto& c : cases)
    {
        const std::size_t before = read().pieces.size();
        const std::string message(c.length, 'x');
        logger->logMessage(message);
        const LogReader::Result written = readAfter(before);
        EXPECT_EQ(written.pieces.size(), c.blocks) << c.length;
        EXPECT_EQ(written.unreadableBlocks(), 0u);
        EXPECT_EQ(written.text(), message);
        EXPECT_EQ(written.tornBytes, 0u);
    }
}

TEST_F(EncryptedFileLoggerTest, APieceMayEndInsideACharacter)
{
    const auto logger = open();
    const std::size_t before = read().pieces.size();
    std::string message;
    for (int i = 0; i < 100; ++i)
        message += "\xc3\xa9"; // two bytes each
    logger->logMessage(juce::String::fromUTF8(message.c_str()));
    const LogReader::Result written = readAfter(before);
    ASSERT_EQ(written.pieces.size(), 2u);
    // 117 is odd, so the first piece holds 58 characters and one byte of the 59th; the other 200 -
    // 117 = 83 bytes follow. The pieces must be joined before they are read as UTF-8.
    EXPECT_EQ(written.pieces[0]->size(), 117u);
    EXPECT_EQ(written.pieces[1]->size(), 83u);
    EXPECT_EQ(written.text(), message);
}

TEST_F(EncryptedFileLoggerTest, ConcurrentMessagesKeepTheirBlocksTogether)
{
    const auto logger = open();
    const std::size_t before = read().pieces.size();
    constexpr int messagesPerThread = 20;
    // 1000 bytes: nine blocks, each message a run of one letter.
    auto writeLetters = [&](char letter)
    {
        for (int i = 0; i < messagesPerThread; ++i)
            logger->logMessage(std::string(1000, letter));
    };
    std::thread first(writeLetters, 'a');
    std::thread second(writeLetters, 'b');
    first.join();
    second.join();
    const LogReader::Result written = readAfter(before);
    // 1000 bytes are 8 * 117 + 64, so nine blocks each, and 360 for both threads.
    ASSERT_EQ(written.pieces.size(), 2u * messagesPerThread * 9);
    for (std::size_t message = 0; message < written.pieces.size() / 9; ++message)
    {
        std::string text;
        for (std::size_t block = 0; block < 9; ++block)
            text += written.pieces[message * 9 + block].value_or("?");
        // The threads may alternate in any order, but nine neighbouring blocks must hold one
        // letter. A block that cannot be decrypted becomes "?" and fails the comparison.
        EXPECT_TRUE(text == std::string(1000, 'a') || text == std::string(1000, 'b')) << message;
    }
}

TEST_F(EncryptedFileLoggerTest, StartHeaderIsLogged)
{
    const auto logger = open();
    const std::string text = read().text();
    EXPECT_EQ(text.rfind("\r\n" + std::string(58, '*') + "\r\n\r\nLog started: ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(EncryptedFileLoggerTest, StartTrimKeepsTheLastWholeBlocks)
{
    // 2343 blocks numbered in their text, then a torn piece of 96 bytes.
    std::string old;
    {
        const auto logger = open();
        // Each text fits one block, so the size grows by 128 and stops exactly at 299904, which is
        // 2343 blocks.
        for (int i = 0; file.getSize() < 300000 - 96; ++i)
            logger->logMessage("block " + juce::String(i));
    }
    old = bytes();
    old.resize(300000 - 96);
    old.append(96, '\x55');
    ASSERT_EQ(old.size(), 300000u);
    std::ofstream(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc) << old;

    const auto logger = open();
    const std::string now = bytes();
    ASSERT_GT(now.size(), 262144u);
    const std::size_t wholeOld = 300000 - 96;
    // The kept part must start on a block border: 299904 - 262144 = 37760, or 295 blocks. Counting
    // back from the torn end of 300000 would start 96 bytes into a block and make everything after
    // it unreadable.
    EXPECT_EQ(now.substr(0, 262144), old.substr(wholeOld - 262144, 262144));
    const LogReader::Result all = read();
    EXPECT_EQ(all.unreadableBlocks(), 0u);
    EXPECT_EQ(all.tornBytes, 0u);
    // Skips the 2048 kept blocks, leaving what the second opening wrote.
    LogReader::Result header = readAfter(262144 / 128);
    EXPECT_NE(header.text().find("Log started: "), std::string::npos);
}

TEST_F(EncryptedFileLoggerTest, ATornTailIsDroppedUnderTheLimitToo)
{
    {
        const auto logger = open();
        logger->logMessage("kept");
    }
    // Five stray bytes at the end; if they stayed, every later block would be shifted by five and
    // could not be decrypted, although the file is far below its limit.
    std::ofstream(file.getFullPathName().toStdString(), std::ios::binary | std::ios::app)
        << std::string(5, 'z');
    const auto logger = open();
    logger->logMessage("after");
    const LogReader::Result all = read();
    EXPECT_EQ(all.tornBytes, 0u);
    EXPECT_EQ(all.unreadableBlocks(), 0u);
    EXPECT_NE(all.text().find("kept"), std::string::npos);
    EXPECT_NE(all.text().find("after"), std::string::npos);
}

TEST_F(EncryptedFileLoggerTest, ALimitOfZeroStartsAfresh)
{
    {
        const auto logger = open();
        logger->logMessage("old");
    }
    const auto logger = open(0);
    EXPECT_EQ(read().text().find("old"), std::string::npos);
}

TEST_F(EncryptedFileLoggerTest, AnUnreadableKeyWritesNothing)
{
    // Construction must survive a key that does not parse. The file then stays empty or absent,
    // without even the start header.
    EncryptedFileLogger logger(file, "", 262144, "not a key");
    logger.logMessage("lost");
    EXPECT_EQ(logger.blockSize(), 0);
    EXPECT_TRUE(bytes().empty());
}

TEST(LogCipher, TheBuiltInKeyIsA1024BitRsaKey)
{
    const std::string pem = LogCipher::pub_rsa();
    EXPECT_EQ(pem.size(), 272u);
    const LogCipher::Key key = LogCipher::createRSA(pem);
    ASSERT_TRUE(key);
    EXPECT_EQ(LogCipher::blockSize(*key), 128);
    // Only a public key is accepted; the PEM of a private one gives a null key.
    EXPECT_FALSE(LogCipher::createRSA(TestLogKey::get().privatePem));
}
