/*
 * Fills the string base with the digest selected by OpenSSL's EVP_md5.
 */
#include "model/_md5.h"

#include "model/Digest.h"

_md5::_md5(const _astr& data) : _astr(evpDigest(EVP_md5(), data)) {}
