// The pedals' wide curve as an entry of its own, for tests.
#include "fx/drive/DriveCurveFused.h"

__attribute__((flatten)) void avx2::refinedCurve(const DriveCurve& curve, float* x, unsigned n) noexcept
{
    DriveStages::avx2::RefinedCurve(curve).process(x, n);
}
