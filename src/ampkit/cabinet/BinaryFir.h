#pragma once

#include "dsp/AutoBuffer.h"

// An FIR held as binary data 0 of a module, with sizes in bytes (control thread).
class BinaryFir
{
public:
    // A unit impulse of n floats.
    explicit BinaryFir(int n);

    // bytes / 4 floats (the remainder ignored); refused (false, nothing changed) for another id,
    // a null buffer or fewer than 4 bytes.
    bool set(int dataId, const void* buffer, int bytes);
    // Bytes for id 0, else 0.
    int size(int dataId) const noexcept;
    // Refused for another id, a null buffer or fewer bytes than size(0).
    bool get(int dataId, void* buffer, int bytes) const;

    const float* data() const noexcept { return m_fir.get(); }
    int length() const noexcept { return m_iLength; }

private:
    AutoBuffer m_fir;
    int m_iLength = 0; // floats
};
