/*
 * Tests the reading of enciphered files, along with the digests, key derivation, string type and
 * buffer that it builds on. The fixtures are made here with OpenSSL, so the code under test is not
 * checked against itself. A file consists of the magic, the length of the file key, that key, the
 * length of the plain text and the AES-256 cipher text; lengths are four bytes, lowest first. The
 * cipher key derives from the passphrase followed by the file key. A reader asks is_drm() first,
 * then decrypts the file or takes its bytes as they are.
 */
#include "ModelTestEnvironment.h"
#include "model/_drm_buf.h"
#include "model/_drm_file.h"
#include "model/_drm_key.h"
#include "model/_md5.h"
#include "model/_sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (char byte : bytes)
    {
        // char may be signed, and a byte such as 0xFF would then shift to a negative index. As
        // unsigned it gives 15 twice, "ff".
        const auto c = static_cast<unsigned char>(byte);
        text += {digits[c >> 4], digits[c & 15]};
    }
    return text;
}

std::string le32(uint32_t value)
{
    std::string bytes;
    // Shifting makes the result independent of the host's byte order: 0x01020304 becomes 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Returns raw bytes, not hex text: 16 for MD5 and 20 for SHA-1.
std::string digest(const EVP_MD* md, const std::string& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out, &length, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), length);
}

// The key as the format defines it, computed here independently of _drm_key.
std::string referenceKey(const std::string& material)
{
    // The 16 bytes of the outer MD5 and the first 16 of the outer SHA-1 make the 32 bytes that
    // AES-256 needs. The inner digests go in as raw bytes.
    return digest(EVP_md5(), digest(EVP_sha1(), material)) +
           digest(EVP_sha1(), digest(EVP_md5(), material)).substr(0, 16);
}

// AES-256-ECB without padding; `plain` is zero-padded to whole blocks.
std::string encipher(const std::string& key, std::string plain)
{
    // Rounds up to whole blocks: 19 bytes become 32, 16 stay 16 and 0 stays 0.
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    std::string cipher(plain.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    // With padding off and whole blocks, the update call puts out the complete cipher text and no
    // final call is needed.
    EVP_CIPHER_CTX_set_padding(context, 0);
    if (!plain.empty())
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size()));
    EVP_CIPHER_CTX_free(context);
    return cipher;
}

// Takes the plain length as given, so that a test can state one that does not fit the cipher text.
std::string header(const std::string& fileKey, uint32_t plainLength)
{
    return std::string(_drm_file::magic, _drm_file::magicLength) +
           le32(static_cast<uint32_t>(fileKey.size())) + fileKey + le32(plainLength);
}

// A file enciphered with the tests' passphrase.
std::string encipheredFile(const std::string& plain, const std::string& fileKey = "per-file key")
{
    // Records the length before padding, which lets the reader cut off the added zeros.
    return header(fileKey, static_cast<uint32_t>(plain.size())) +
           encipher(referenceKey(testPassphrase + fileKey), plain);
}

class DrmFileTest : public ::testing::Test
{
protected:
    // The counter gives each file of a test its own name. It restarts with the next test, which
    // then overwrites the earlier files.
    std::string put(const std::string& bytes)
    {
        const std::string path = testRoot() + "/resources/fixture" + std::to_string(counter++);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // What a reader of the program gets: the plain text, or the bytes of a plain file.
    static std::string readerResult(const std::string& path)
    {
        _drm_file file{_file(_apath(path))};
        return file.is_drm() ? std::string(file.decrypt()) : std::string(file.read());
    }

    // Decrypts without asking is_drm() first, so the tests also see what a plain file gives. A new
    // object per call means that no cached text is reused.
    static std::string decrypted(const std::string& path) { return _drm_file(_file(_apath(path))).decrypt(); }

    int counter = 0;
};
} // namespace

TEST(DrmDigests, KnownVectorsAndKey)
{
    EXPECT_EQ(hex(_md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hex(_sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The zero byte checks that the key covers the whole material and does not stop there as a C
    // string would.
    const std::string material = std::string("phrase") + std::string("k\0y", 3);
    EXPECT_EQ(_drm_key(material), referenceKey(material));
    EXPECT_EQ(_drm_key(material).size(), 32u);
}

TEST(DrmStrings, TolowerAndConstruction)
{
    EXPECT_EQ(_astr("JS").tolower(), "js");
    EXPECT_EQ(_astr("Html").tolower(), "html");
    // Lower-casing ends at the zero byte: the CD behind it keeps its case, though the string keeps
    // its five bytes.
    EXPECT_EQ(_astr(std::string("AB\0CD", 5)).tolower(), std::string("ab\0CD", 5));
    EXPECT_EQ(_astr(static_cast<const char*>(nullptr)), "");
}

TEST(DrmBuffer, ReadsLittleEndianFieldsAndStopsAtTheEnd)
{
    _drm_buf buffer(le32(0x01020304) + le32(3) + "abc" + le32(10) + "short");
    unsigned long value = 0;
    _astr text;
    buffer >> value >> text;
    EXPECT_EQ(value, 0x01020304ul);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(buffer.failed());
    buffer >> text; // claims 10 bytes, 5 remain
    EXPECT_TRUE(buffer.failed());
    // The text still held "abc", so the failed read empties it.
    EXPECT_EQ(text, "");
    // The number takes 4 bytes, the length 4 and the text 3, which makes 11: the failed read
    // leaves the position in front of its own length field.
    EXPECT_EQ(buffer.position(), 11u);
}

TEST_F(DrmFileTest, EncipheredFixturesRoundTrip)
{
    // Lengths on both sides of a block border. The binary text takes in the literal's closing zero
    // as its 17th byte, which the recorded length alone can tell from padding.
    for (const std::string& plain : {std::string("<html>page</html>"), std::string(16, 'b'),
                                     std::string("exactly\0binary\0\xFF", 17), std::string(1000, 'z')})
    {
        const std::string path = put(encipheredFile(plain));
        EXPECT_TRUE(_drm_file(_file(_apath(path))).is_drm());
        EXPECT_EQ(readerResult(path), plain);
    }
}

TEST_F(DrmFileTest, PassphraseComesFromTheSetting)
{
    const std::string path = put(encipheredFile("secret text"));
    setenv("VEXA_DRM_PASSPHRASE", "OtherPhrase9", 1);
    const std::string withOther = decrypted(path);
    // The setting holds for the whole process and is read at decryption, so it is put back before
    // the file is decrypted again and other tests run.
    setenv("VEXA_DRM_PASSPHRASE", testPassphrase, 1);
    // The length comes from the header, which is not enciphered, so it is right even with the
    // wrong key.
    EXPECT_EQ(withOther.size(), 11u); // a wrong key gives garbage, not an error
    EXPECT_NE(withOther, "secret text");
    EXPECT_EQ(decrypted(path), "secret text");
}

TEST_F(DrmFileTest, ChangedMagicReadsAsPlain)
{
    std::string bytes = encipheredFile("text");
    bytes[5] = 'X';
    const std::string path = put(bytes);
    EXPECT_FALSE(_drm_file(_file(_apath(path))).is_drm());
    EXPECT_EQ(decrypted(path), "");
    EXPECT_EQ(readerResult(path), bytes);
    EXPECT_EQ(readerResult(put("plain {\"json\": 1}")), "plain {\"json\": 1}");
    // The beginning of the magic alone does not make a file enciphered; its 20 bytes come back
    // unchanged.
    EXPECT_EQ(readerResult(put(std::string(_drm_file::magic, 20))), std::string(_drm_file::magic, 20));
}

TEST_F(DrmFileTest, PlainLengthCutsOrExtends)
{
    const std::string key = "k";
    const std::string cipher = encipher(referenceKey(testPassphrase + key), "0123456789abcdefXYZ");
    EXPECT_EQ(decrypted(put(header(key, 0))), "");
    // Without cipher text the stated length is filled up with zeros.
    EXPECT_EQ(decrypted(put(header(key, 5))), std::string(5, '\0'));
    EXPECT_EQ(decrypted(put(header(key, 17) + cipher)), "0123456789abcdefX");
    // The 32 bytes of cipher text yield 19 of text and 13 of padding, and 8 more zeros are added
    // to reach 40.
    EXPECT_EQ(decrypted(put(header(key, 40) + cipher)),
              std::string("0123456789abcdefXYZ") + std::string(21, '\0'));
}

TEST_F(DrmFileTest, MalformedFilesGiveEmptyResults)
{
    const std::string key = "k";
    const std::string cipher = encipher(referenceKey(testPassphrase + key), "0123456789abcdef");
    const std::string magic(_drm_file::magic, _drm_file::magicLength);
    // In the third row appending stops at the literal's zero, so one of the four length bytes is
    // there. The last row shows that the filling with zeros seen for a length of 40 has a limit.
    const std::string cases[] = {
        header(key, 16) + cipher + "x",     // cipher text of 17 bytes
        magic + le32(1000) + "k",           // key length past the end
        magic + le32(1) + "k" + "\x05\x00", // plain length field cut short
        magic,                              // nothing after the magic
        header(key, 0xFFFFFFFFu) + cipher,  // plain length far beyond the cipher text
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(decrypted(put(bytes)), "") << hex(bytes);
    EXPECT_EQ(decrypted(testRoot() + "/resources/missing"), "");
    EXPECT_EQ(_file(_apath(testRoot() + "/resources/missing")).read(), "");
    EXPECT_EQ(_file(_apath(testRoot() + "/resources")).read(), ""); // a folder
}

TEST_F(DrmFileTest, DecryptCachesThePlainText)
{
    const std::string path = put(encipheredFile("cached"));
    // One object for both calls, since the plain text is kept in it.
    _drm_file file{_file(_apath(path))};
    EXPECT_EQ(file.decrypt(), "cached");
    std::filesystem::remove(path);
    EXPECT_EQ(file.decrypt(), "cached"); // the file is not read again
}
