#pragma once

#include "model/_astr.h"

// A path, held unchanged.
class _apath : public _astr
{
public:
    _apath(const _astr& path) : _astr(path) {}
};
