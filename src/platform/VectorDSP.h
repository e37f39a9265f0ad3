#pragma once

// Portable vector DSP routines with the names, argument order and meaning of the platform
// library the effects were written against. Plain loops the compiler vectorises.
// Every routine gives the same result in place (output equal to an input).

#include <cstddef>

using vDSP_Length = unsigned long;
using vDSP_Stride = long;

// C[i] = A[i] + B[i]
void vDSP_vadd(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept;
// C[i] = A[i] * s
void vDSP_vsmul(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept;
