/*
 * Hashes in one call, using a buffer sized for OpenSSL's largest digest.
 */
#include "model/Digest.h"

std::string evpDigest(const EVP_MD* algorithm, const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, algorithm, nullptr) != 1)
        return "";
    // The explicit length keeps zero bytes inside the digest.
    return std::string(reinterpret_cast<const char*>(digest), length);
}
