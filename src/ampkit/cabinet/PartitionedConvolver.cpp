#include "ampkit/cabinet/PartitionedConvolver.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kLanes = 8; // partitions are multiples of 8 bins: fixed-width inner loops vectorise

// a += x * h over n packed bins (n a multiple of kLanes). Bin 0 is fixed up by the caller.
void multiplyAccumulate(const float* __restrict xr, const float* __restrict xi, const float* __restrict hr,
                        const float* __restrict hi, float* __restrict ar, float* __restrict ai,
                        int n) noexcept
{
    for (int k0 = 0; k0 < n; k0 += kLanes)
        for (int k = k0; k < k0 + kLanes; ++k)
        {
            ar[k] += xr[k] * hr[k] - xi[k] * hi[k];
            ai[k] += xr[k] * hi[k] + xi[k] * hr[k];
        }
}

int log2Of(int n) noexcept
{
    int l = 0;
    while ((1 << l) < n)
        ++l;
    return l;
}
} // namespace

PartitionedConvolver::~PartitionedConvolver()
{
    vDSP_destroy_fftsetup(setup);
}

bool PartitionedConvolver::prepare(int taps, int partition)
{
    vDSP_destroy_fftsetup(setup);
    setup = nullptr;
    tapCount = blockLen = parts = 0;
    const int l = log2Of(partition);
    if (taps < 1 || partition != (1 << l) || partition < kLanes || partition > 4096)
        return false;
    log2n = static_cast<vDSP_Length>(l + 1);
    setup = vDSP_create_fftsetup(log2n, kFFTRadix2);
    if (setup == nullptr)
        return false;
    tapCount = taps;
    blockLen = partition;
    parts = (taps + partition - 1) / partition;
    const auto spectra = static_cast<size_t>(parts * partition);
    const auto b = static_cast<size_t>(partition);
    for (std::vector<float>* v : {&filterRe, &filterIm, &lineRe, &lineIm})
        v->assign(spectra, 0.0f);
    for (std::vector<float>* v : {&tailRe, &tailIm, &workRe, &workIm, &tailTime, &head})
        v->assign(b, 0.0f);
    input.assign(2 * b, 0.0f);
    scratch.assign(2 * b, 0.0f);
    clear();
    return true;
}

DSPSplitComplex PartitionedConvolver::spectrum(std::vector<float>& re, std::vector<float>& im,
                                               int slot) noexcept
{
    const auto at = static_cast<size_t>(slot * blockLen);
    return {re.data() + at, im.data() + at};
}

void PartitionedConvolver::setCoefficients(const float* h) noexcept
{
    if (setup == nullptr)
        return;
    // Forward gives 2X for each of the two spectra and the inverse sums 2B bins: 1 / (8B)
    // leaves the plain circular convolution.
    const float scale = 1.0f / static_cast<float>(8 * blockLen);
    for (int j = 0; j < parts; ++j)
    {
        std::fill(scratch.begin(), scratch.end(), 0.0f);
        const int count = std::min(blockLen, tapCount - j * blockLen);
        std::copy(h + j * blockLen, h + j * blockLen + count, scratch.begin());
        const DSPSplitComplex z = spectrum(filterRe, filterIm, j);
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(scratch.data()), 2, &z, 1,
                  static_cast<vDSP_Length>(blockLen));
        vDSP_fft_zrip(setup, &z, 1, log2n, kFFTDirection_Forward);
        vDSP_vsmul(z.realp, 1, &scale, z.realp, 1, static_cast<vDSP_Length>(blockLen));
        vDSP_vsmul(z.imagp, 1, &scale, z.imagp, 1, static_cast<vDSP_Length>(blockLen));
    }
    std::fill(head.begin(), head.end(), 0.0f);
    std::copy(h, h + std::min(blockLen, tapCount), head.begin());
    // The new filter applies from the next sample on, to the past input as well.
    accumulateTail();
    if (pos > 0)
        tailToTime();
}

void PartitionedConvolver::clear() noexcept
{
    for (std::vector<float>* v : {&lineRe, &lineIm, &tailRe, &tailIm, &tailTime, &input})
        std::fill(v->begin(), v->end(), 0.0f);
    newest = 0;
    pos = 0;
}

// Spectrum of the 2B-sample window into delay-line slot `slot`.
void PartitionedConvolver::forwardInput(int slot) noexcept
{
    const DSPSplitComplex z = spectrum(lineRe, lineIm, slot);
    vDSP_ctoz(reinterpret_cast<const DSPComplex*>(input.data()), 2, &z, 1,
              static_cast<vDSP_Length>(blockLen));
    vDSP_fft_zrip(setup, &z, 1, log2n, kFFTDirection_Forward);
}

// tail = sum over j = 1 .. P-1 of H_j X_(newest + 1 - j): the part of the next partition's
// output that depends only on complete partitions.
void PartitionedConvolver::accumulateTail() noexcept
{
    std::fill(tailRe.begin(), tailRe.end(), 0.0f);
    std::fill(tailIm.begin(), tailIm.end(), 0.0f);
    float dc = 0.0f, nyquist = 0.0f;
    for (int j = 1; j < parts; ++j)
    {
        const int slot = (newest + 1 - j + parts) % parts;
        const DSPSplitComplex x = spectrum(lineRe, lineIm, slot);
        const DSPSplitComplex h = spectrum(filterRe, filterIm, j);
        multiplyAccumulate(x.realp, x.imagp, h.realp, h.imagp, tailRe.data(), tailIm.data(), blockLen);
        // Packed bin 0 holds two real values, DC and Nyquist.
        dc += x.realp[0] * h.realp[0];
        nyquist += x.imagp[0] * h.imagp[0];
    }
    tailRe[0] = dc;
    tailIm[0] = nyquist;
}

void PartitionedConvolver::tailToTime() noexcept
{
    std::copy(tailRe.begin(), tailRe.end(), workRe.begin());
    std::copy(tailIm.begin(), tailIm.end(), workIm.begin());
    inverseLastHalf(tailTime.data());
}

// Inverse of work; the last B samples of the 2B-point result are the valid output.
void PartitionedConvolver::inverseLastHalf(float* out) noexcept
{
    const DSPSplitComplex z{workRe.data(), workIm.data()};
    vDSP_fft_zrip(setup, &z, 1, log2n, kFFTDirection_Inverse);
    const auto half = static_cast<size_t>(blockLen / 2);
    const DSPSplitComplex last{workRe.data() + half, workIm.data() + half};
    vDSP_ztoc(&last, 1, reinterpret_cast<DSPComplex*>(out), 2, half);
}

void PartitionedConvolver::wholePartition(const float* src, float* dst) noexcept
{
    const auto b = static_cast<size_t>(blockLen);
    std::memcpy(input.data() + b, src, b * sizeof(float));
    newest = (newest + 1) % parts;
    forwardInput(newest);
    const DSPSplitComplex x = spectrum(lineRe, lineIm, newest);
    std::copy(tailRe.begin(), tailRe.end(), workRe.begin());
    std::copy(tailIm.begin(), tailIm.end(), workIm.begin());
    const float dc = workRe[0] + x.realp[0] * filterRe[0];
    const float nyquist = workIm[0] + x.imagp[0] * filterIm[0];
    multiplyAccumulate(x.realp, x.imagp, filterRe.data(), filterIm.data(), workRe.data(), workIm.data(),
                       blockLen);
    workRe[0] = dc;
    workIm[0] = nyquist;
    inverseLastHalf(dst);
    accumulateTail();
    std::memcpy(input.data(), input.data() + b, b * sizeof(float));
}

// m samples of the current partition (pos + m <= B): first tap partition directly, the rest
// from the tail computed when the partition began.
void PartitionedConvolver::partialPiece(const float* src, float* dst, int m) noexcept
{
    if (pos == 0)
        tailToTime();
    float* window = input.data() + blockLen;
    std::memcpy(window + pos, src, static_cast<size_t>(m) * sizeof(float));
    const auto len = static_cast<vDSP_Length>(m);
    vDSP_conv(window + pos + 1 - blockLen, 1, head.data() + blockLen - 1, -1, dst, 1, len,
              static_cast<vDSP_Length>(blockLen));
    vDSP_vadd(dst, 1, tailTime.data() + pos, 1, dst, 1, len);
    pos += m;
    if (pos == blockLen)
        finishPartition();
}

void PartitionedConvolver::finishPartition() noexcept
{
    newest = (newest + 1) % parts;
    forwardInput(newest);
    accumulateTail();
    std::memcpy(input.data(), input.data() + blockLen, static_cast<size_t>(blockLen) * sizeof(float));
    pos = 0;
}

void PartitionedConvolver::process(const float* src, float* dst, int n) noexcept
{
    if (setup == nullptr)
    {
        std::fill(dst, dst + std::max(n, 0), 0.0f);
        return;
    }
    for (int done = 0; done < n;)
    {
        if (pos == 0 && n - done >= blockLen)
        {
            wholePartition(src + done, dst + done);
            done += blockLen;
            continue;
        }
        const int m = std::min(n - done, blockLen - pos);
        partialPiece(src + done, dst + done, m);
        done += m;
    }
}
