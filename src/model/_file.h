#pragma once

#include "model/_apath.h"

#include <cstdint>
#include <cstdio>

// A file read whole with the C library.
class _file : public _apath
{
public:
    _file(const _apath& path) : _apath(path) {}
    _file(const _file&) = default;
    _file& operator=(const _file&) = default;
    virtual ~_file() = default;

    // 0 and the handle in `out` on success, 1 on failure.
    int fopen_s(FILE** out, const _astr& mode) const;
    // The size the file system reports; 0 when the file cannot be examined.
    uint64_t filesize() const;
    // The whole file; "" when it cannot be opened or read whole.
    _astr read() const;
};
