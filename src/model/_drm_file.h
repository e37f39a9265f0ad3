#pragma once

#include "model/_file.h"

// A resource file that may be enciphered: the 36-byte magic, a per-file key string (32-bit
// little-endian length and bytes), the plain length L (32-bit little-endian) and AES-256
// blocks deciphered one by one (ECB, no padding).
class _drm_file : public _file
{
public:
    _drm_file(const _file& file) : _file(file) {}

    static constexpr const char* magic = "CV000000-0000-0000-0000-000000000001";
    static constexpr size_t magicLength = 36;

    // True only when the file's first 36 bytes are the magic.
    bool is_drm() const;
    // The plain text; "" when the file is not enciphered or cannot be deciphered. Cached
    // after the first success.
    const _astr& decrypt();

    // The passphrase in effect: $VEXA_DRM_PASSPHRASE, else the build setting.
    static _astr passphrase();

private:
    _astr plainText;
};
