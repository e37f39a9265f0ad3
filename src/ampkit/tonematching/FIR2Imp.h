#pragma once

#include "platform/VectorDSP.h"

#include <vector>

// Frequency-sampling FIR design (the classic fir2 method): the magnitude curve is interpolated
// onto a uniform grid, given linear phase, transformed back and windowed with a Hamming window.
// Control thread: CreatFIR allocates and plans on first use of a grid size.
class FIR2Imp
{
public:
    FIR2Imp() = default;
    ~FIR2Imp();
    FIR2Imp(const FIR2Imp&) = delete;
    FIR2Imp& operator=(const FIR2Imp&) = delete;

    // points magnitudes mag[k] at normalised frequencies freq[k] (0 .. 1 = Nyquist, rising; two
    // equal frequencies make a jump) to `taps` coefficients in out. Returns false, out
    // untouched, for fewer than 2 points, no taps or a transform that cannot be made.
    bool CreatFIR(int points, const float* freq, const float* mag, int taps, float* out);

private:
    static int gridSize(int taps) noexcept;
    bool prepare(int grid);
    void interpolate(int points, const float* freq, const float* mag, int grid);

    FFTSetup m_setup = nullptr;
    int m_iGrid = 0;
    std::vector<float> m_freq;
    std::vector<float> m_grid; // G + 1 magnitudes, 0 .. Nyquist
    std::vector<float> m_re, m_im;
    std::vector<float> m_window;
};
