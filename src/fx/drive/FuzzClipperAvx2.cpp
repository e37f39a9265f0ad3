// The wide fuzz clipper as an entry of its own, for tests.
#include "fx/drive/FuzzClipperFused.h"

__attribute__((flatten)) void avx2::refinedClipper(float* x, unsigned n) noexcept
{
    DriveStages::avx2::RefinedClipper().process(x, n);
}
