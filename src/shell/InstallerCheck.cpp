/*
 * Streams the file through OpenSSL's SHA-256 and compares the hex text with the configured digest.
 * An empty result from sha256Hex stands for failure, so it is caught before the comparison.
 */
#include "shell/InstallerCheck.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <memory>

namespace
{
std::string sha256Hex(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    char buffer[65536];
    // A short last read fails but still counts bytes: 70000 bytes come as 65536, then 4464.
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(in.gcount())) != 1)
            return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The loop also ends on a read error, so without end-of-file the partial digest is discarded.
    if (!in.eof() || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return hex;
}

std::string lowered(std::string text)
{
    // std::tolower is undefined for negative char values, hence the unsigned cast.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

bool installerMatches(const std::string& path, const std::string& expectedSha256, std::string& reason)
{
    if (expectedSha256.empty())
    {
        reason = "no installer digest is configured";
        return false;
    }
    const std::string actual = sha256Hex(path);
    if (actual.empty())
    {
        reason = "the installer could not be read";
        return false;
    }
    if (actual != lowered(expectedSha256))
    {
        reason = "the installer's SHA-256 does not match";
        return false;
    }
    return true;
}
