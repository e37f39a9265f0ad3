/*
 * Fills the string base with the digest selected by OpenSSL's EVP_sha1.
 */
#include "model/_sha1.h"

#include "model/Digest.h"

_sha1::_sha1(const _astr& data) : _astr(evpDigest(EVP_sha1(), data)) {}
