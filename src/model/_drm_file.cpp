/*
 * Recognises an enciphered file by its magic and deciphers it in memory. decrypt reads the whole
 * file, takes the key string and plain length from the header, and treats the remaining bytes as
 * cipher text. The key is derived from the passphrase followed by the file's own key string, and
 * the result is kept in the object.
 */
#include "model/_drm_file.h"

#include "VexaModelSettings.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/_drm_buf.h"
#include "model/_drm_key.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr size_t blockSize = 16;
constexpr size_t keySize = 32;

// AES-256 in ECB mode without padding: every 16-byte block deciphered by itself.
bool decipherBlocks(const _astr& key, const char* cipher, size_t length, _astr& plain)
{
    // A derived key of any other size, or a partial block, is refused before OpenSSL is called.
    if (key.size() != keySize || length % blockSize != 0)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return false;
    // Without padding the output is exactly as long as the input, so this size suffices and the
    // final step adds nothing.
    plain.assign(length, '\0');
    int produced = 0;
    if (length > 0 &&
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &produced,
                          reinterpret_cast<const unsigned char*>(cipher), static_cast<int>(length)) != 1)
        return false;
    int finalLength = 0;
    return EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + produced,
                               &finalLength) == 1 &&
           static_cast<size_t>(produced + finalLength) == length;
}
} // namespace

_astr _drm_file::passphrase()
{
    const char* overridden = std::getenv("VEXA_DRM_PASSPHRASE");
    // A variable set to empty text still overrides the build setting.
    return overridden != nullptr ? _astr(overridden) : _astr(VEXA_DRM_PASSPHRASE_DEFAULT);
}

bool _drm_file::is_drm() const
{
    FILE* file = nullptr;
    if (fopen_s(&file, "rb") != 0)
        return false;
    char head[magicLength];
    // A file shorter than the magic fails the read count, so leftover bytes in `head` are never
    // compared.
    const bool matches =
        std::fread(head, 1, magicLength, file) == magicLength && std::memcmp(head, magic, magicLength) == 0;
    std::fclose(file);
    return matches;
}

const _astr& _drm_file::decrypt()
{
    // Empty text doubles as the sign that nothing is cached, so a file that fails or deciphers to
    // nothing is processed again on the next call.
    if (!plainText.empty() || !is_drm())
        return plainText;
    _drm_buf buffer(read());
    // The header fields start right after the magic and must be read in this order.
    buffer.setPosition(magicLength);
    _astr fileKey;
    unsigned long plainLength = 0;
    buffer >> fileKey >> plainLength;
    const uint64_t cipherLength = buffer.remaining();
    // A plain length beyond the cipher text by a block or more, or fields past the end of
    // the file, cannot come from a sound file.
    if (buffer.failed() || cipherLength % blockSize != 0 || plainLength >= cipherLength + blockSize)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] malformed enciphered file %s", c_str());
        return plainText;
    }
    _astr plain;
    if (!decipherBlocks(_drm_key(passphrase() + fileKey), buffer.data() + buffer.position(), cipherLength,
                        plain))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] cannot decipher %s", c_str());
        return plainText;
    }
    // Cuts off the filler of the last block: 32 cipher bytes with plain length 20 lose 12 bytes.
    // Length 40 would add 8 NUL bytes, and 48 was already refused above.
    plain.resize(plainLength, '\0');
    plainText = plain;
    return plainText;
}
