#include "dsp/convolution/DirectFir.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <cstring>

DirectFir::DirectFir(int maxTaps, Order order) : capacity(std::max(maxTaps, 1)), sumOrder(order)
{
    buffer.resize(static_cast<size_t>(capacity - 1) + kPiece);
}

void DirectFir::process(const float* coeffs, int taps, const float* in, float* out, unsigned n) noexcept
{
    taps = std::clamp(taps, 1, capacity);
    const auto past = static_cast<size_t>(taps - 1);
    float* h = buffer.data();
    if (taps != historyTaps)
    {
        std::fill(h, h + past, 0.0f);
        historyTaps = taps;
    }
    for (unsigned done = 0; done < n;)
    {
        const unsigned m = std::min(kPiece, n - done);
        std::memcpy(h + past, in + done, sizeof(float) * m);
        if (sumOrder == Order::NewestFirst)
            vexa::vec::fir(h + past, coeffs, taps, out + done, m);
        else
            vexa::vec::firOldestFirst(h + past, coeffs, taps, out + done, m);
        std::memmove(h, h + m, sizeof(float) * past);
        done += m;
    }
}
