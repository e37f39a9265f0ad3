#include "ampkit/cabinet/CabCode.h"

namespace
{
// The float nearest to k / 1000, as a stored value "0.0kk" reads.
constexpr float kCodeValue[] = {0.000f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f,
                                0.008f, 0.009f, 0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f,
                                0.016f, 0.017f, 0.018f, 0.019f, 0.020f, 0.021f, 0.022f, 0.023f,
                                0.024f, 0.025f, 0.026f, 0.027f, 0.028f, 0.029f};
constexpr int kCodes = static_cast<int>(sizeof(kCodeValue) / sizeof(kCodeValue[0]));

// Database entry of each code; 0 for code 0 and the equaliser cabinets (codes 15 to 20).
constexpr unsigned kEntry[kCodes] = {0, 33, 27, 38, 23, 30, 18, 15, 34, 25, 9,  6,  39, 12, 32,
                                     0, 0,  0,  0,  0,  0,  46, 40, 47, 42, 48, 43, 44, 45, 41};
constexpr int kFirstEqualiser = 15;
constexpr int kLastEqualiser = 20;
} // namespace

CabCode CabCode::decode(float v) noexcept
{
    for (int k = 0; k < kCodes; ++k)
    {
        if (v != kCodeValue[k])
            continue;
        if (k == 0)
            return {Kind::None, 0, 0};
        if (k >= kFirstEqualiser && k <= kLastEqualiser)
            return {Kind::Equaliser, 0, k - kFirstEqualiser};
        return {Kind::Recorded, kEntry[k], 0};
    }
    return {};
}
