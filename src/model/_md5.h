#pragma once

#include "model/_astr.h"

// The 16 raw bytes of the MD5 digest of the argument.
class _md5 : public _astr
{
public:
    _md5(const _astr& data);
    virtual ~_md5() = default;
};
