#pragma once

#include <openssl/evp.h>

#include <string>

// The raw digest of `data` by OpenSSL's EVP interface; "" when the computation fails.
std::string evpDigest(const EVP_MD* algorithm, const std::string& data);
