#pragma once

#include "ModelTestEnvironment.h"
#include "model/_drm_file.h"
#include "model/_drm_key.h"

#include <openssl/evp.h>

#include <cstdint>
#include <string>

// The enciphered-file form of `plain` under the tests' passphrase and the per-file key `fileKey`:
// the magic, the key string, the plain length and AES-256-ECB blocks (the last one zero-padded).
inline std::string encipheredText(const std::string& plain, const std::string& fileKey)
{
    const auto le32 = [](uint32_t value)
    {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    const _drm_key key(_astr(std::string(testPassphrase) + fileKey));
    std::string blocks = plain;
    blocks.resize((plain.size() + 15) / 16 * 16, '\0');
    std::string cipher(blocks.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                      reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(blocks.size()));
    EVP_CIPHER_CTX_free(context);
    return std::string(_drm_file::magic, _drm_file::magicLength) +
           le32(static_cast<uint32_t>(fileKey.size())) + fileKey + le32(static_cast<uint32_t>(plain.size())) +
           cipher;
}
