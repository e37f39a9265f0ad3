#include "platform/VectorDSP.h"

void vDSP_vadd(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept
{
    for (vDSP_Length i = 0; i < N; ++i)
        C[i * IC] = A[i * IA] + B[i * IB];
}

void vDSP_vsmul(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept
{
    const float scale = *s;
    for (vDSP_Length i = 0; i < N; ++i)
        C[i * IC] = A[i * IA] * scale;
}
