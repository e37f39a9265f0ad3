#pragma once

#include "dsp/AutoBuffer.h"
#include "platform/VectorDSP.h"

#include <mutex>
#include <vector>

namespace cv::vexa
{
// The process-wide workspace of the module blocks' spectra (message thread). The transform
// takes the largest power of two M that fits the saved block and gives M/2 power bins in dB.
class SpectrumWorkspace
{
public:
    static SpectrumWorkspace& shared();
    ~SpectrumWorkspace();

    // Bins for n saved samples.
    static int binCount(int n) noexcept;
    // Writes binCount(samples.length) bins into dst; false when there are none. The samples
    // are not changed, so a repeated request gives the same spectrum.
    bool compute(const AutoBuffer& samples, AutoBuffer& dst);

private:
    void prepare(int length, int log2n);

    std::mutex mutex;
    int preparedLength = 0;
    FFTSetup setup = nullptr;
    std::vector<float> realp, imagp, window, windowed;
};
} // namespace cv::vexa
