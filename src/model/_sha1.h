#pragma once

#include "model/_astr.h"

// The 20 raw bytes of the SHA-1 digest of the argument; "" when the digest fails.
class _sha1 : public _astr
{
public:
    _sha1(const _astr& data);
    virtual ~_sha1() = default;
};
