#include "fx/drive/OversampledPairs.h"

#include <algorithm>

void OversampledPairs::clear() noexcept
{
    at = kHistory;
    for (float* buffer : {input, even, odd})
        std::fill(buffer, buffer + kHistory, 0.0f);
}

void OversampledPairs::rewind() noexcept
{
    for (float* buffer : {input, even, odd})
        std::copy(buffer + at - kHistory, buffer + at, buffer);
    at = kHistory;
}
