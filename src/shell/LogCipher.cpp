/*
 * Loads RSA keys from PEM text and turns pieces of log text into blocks and back through OpenSSL.
 * createRSA or readPrivateKey gives an owned key, which encrypt and decrypt borrow. Both check the
 * size first and then share runCipher, differing in the init and step functions they pass.
 * Failures come back as a null key or nullopt.
 */
#include "shell/LogCipher.h"

#include "VexaShellSettings.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdlib>

namespace
{
using Context = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

Bio memoryInput(const std::string& text)
{
    // The BIO reads the string's own memory without copying, so the text must outlive it.
    return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), &BIO_free);
}

LogCipher::Key onlyRsa(EVP_PKEY* key)
{
    // Taking ownership first means the reset frees a key of another type.
    LogCipher::Key owned(key);
    if (owned && EVP_PKEY_get_base_id(owned.get()) != EVP_PKEY_RSA)
        owned.reset();
    return owned;
}

// Runs an encryption or decryption of one block with PKCS#1 v1.5 padding.
template <typename Init, typename Step>
std::optional<std::string> runCipher(EVP_PKEY& key, const char* bytes, std::size_t size, Init init, Step step)
{
    Context context(EVP_PKEY_CTX_new(&key, nullptr), &EVP_PKEY_CTX_free);
    if (!context || init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    const auto* input = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t length = 0;
    // Without an output buffer the step reports the largest length it may write; the second call
    // stores the real one, which can be shorter after decryption, hence the resize.
    if (step(context.get(), nullptr, &length, input, size) <= 0)
        return std::nullopt;
    std::string out(length, '\0');
    if (step(context.get(), reinterpret_cast<unsigned char*>(out.data()), &length, input, size) <= 0)
        return std::nullopt;
    out.resize(length);
    return out;
}
} // namespace

void LogCipher::KeyDeleter::operator()(evp_pkey_st* key) const noexcept
{
    EVP_PKEY_free(key);
}

LogCipher::Key LogCipher::createRSA(const std::string& pemText)
{
    Bio input = memoryInput(pemText);
    return input ? onlyRsa(PEM_read_bio_PUBKEY(input.get(), nullptr, nullptr, nullptr)) : Key();
}

LogCipher::Key LogCipher::readPrivateKey(const std::string& pemText)
{
    Bio input = memoryInput(pemText);
    return input ? onlyRsa(PEM_read_bio_PrivateKey(input.get(), nullptr, nullptr, nullptr)) : Key();
}

std::string LogCipher::pub_rsa()
{
    const char* overridden = std::getenv("VEXA_LOG_PUBLIC_KEY");
    // An empty variable counts as unset.
    if (overridden != nullptr && *overridden != '\0')
        return overridden;
    return VEXA_LOG_PUBLIC_KEY_DEFAULT;
}

int LogCipher::blockSize(evp_pkey_st& key) noexcept
{
    return EVP_PKEY_get_size(&key);
}

int LogCipher::pieceSize(evp_pkey_st& key) noexcept
{
    // A 2048-bit key has 256-byte blocks, so a piece holds up to 256 - 11 = 245 bytes.
    return blockSize(key) - RSA_PKCS1_PADDING_SIZE;
}

std::optional<std::string> LogCipher::encrypt(evp_pkey_st& key, const char* bytes, std::size_t size)
{
    if (size > static_cast<std::size_t>(pieceSize(key)))
        return std::nullopt;
    auto block = runCipher(key, bytes, size, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt);
    // LogReader cuts the log at fixed steps, so a block of another length would shift those after
    // it.
    if (block && block->size() != static_cast<std::size_t>(blockSize(key)))
        return std::nullopt;
    return block;
}

std::optional<std::string> LogCipher::decrypt(evp_pkey_st& key, const char* block, std::size_t size)
{
    if (size != static_cast<std::size_t>(blockSize(key)))
        return std::nullopt;
    return runCipher(key, block, size, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt);
}
