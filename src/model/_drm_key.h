#pragma once

#include "model/_astr.h"

// The 32-byte AES-256 key of key material m: MD5(SHA-1(m)) followed by the first 16 bytes of
// SHA-1(MD5(m)), all digests over raw bytes.
class _drm_key : public _astr
{
public:
    _drm_key(const _astr& material);
    virtual ~_drm_key() = default;
};
