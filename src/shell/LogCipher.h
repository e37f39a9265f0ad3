#pragma once

#include <memory>
#include <optional>
#include <string>

struct evp_pkey_st;

// The RSA side of the encrypted log: every piece of a message becomes one block of the key's
// modulus size, PKCS#1 v1.5 padded (random padding), so a piece holds at most the block size
// less 11 bytes.
class LogCipher
{
public:
    struct KeyDeleter
    {
        void operator()(evp_pkey_st* key) const noexcept;
    };
    using Key = std::unique_ptr<evp_pkey_st, KeyDeleter>;

    // A PEM public key (subject-public-key form); null when the text is not one or not RSA.
    static Key createRSA(const std::string& pemText);
    // A PEM private RSA key, for the reader of the logs; null when unreadable.
    static Key readPrivateKey(const std::string& pemText);
    // The key the log is written for: $VEXA_LOG_PUBLIC_KEY when set, else the build's setting.
    static std::string pub_rsa();

    static int blockSize(evp_pkey_st& key) noexcept;
    static int pieceSize(evp_pkey_st& key) noexcept;

    // One block for 0 to pieceSize bytes; nullopt when the encryption fails.
    static std::optional<std::string> encrypt(evp_pkey_st& key, const char* bytes, std::size_t size);
    // The piece of one block; nullopt when the block does not decrypt with this key.
    static std::optional<std::string> decrypt(evp_pkey_st& key, const char* block, std::size_t size);
};
