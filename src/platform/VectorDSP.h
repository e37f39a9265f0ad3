#pragma once

// Portable vector DSP routines with the names, argument order and meaning of the platform
// library the effects were written against.
//
// Conventions:
// - Strides (vDSP_Stride, signed) count elements, not bytes; counts (vDSP_Length) count elements
//   processed. A negative stride walks backwards from the pointer given.
// - Argument order is the platform's, including its surprises: vDSP_vsub(B, IB, A, IA, C, IC, N)
//   and vDSP_vdiv(B, IB, A, IA, C, IC, N) compute C = A - B and C = A / B (the first operand is
//   the one subtracted / the divisor).
// - Every routine gives the same result in place: an output pointer equal to an input pointer,
//   with the same stride. vDSP_mmul: C = A, C = B or both, with rows of A and columns of B of at
//   most 1024 elements (the whole matrix at most 1024 when C = A = B). vDSP_ctoz / vDSP_ztoc: the
//   split arrays are the two halves of the interleaved array (IC = 2, IZ = 1, in either order) or
//   lie on each element's own two floats. Partly overlapping buffers are not supported.
// - All routines are noexcept and allocate nothing and lock nothing (audio-thread safe), except
//   vDSP_create_fftsetup and vDSP_destroy_fftsetup, which allocate and plan.
// - Unit strides take a plain-loop fast path (vectorised: the library is built with GCC's dynamic
//   vectoriser cost model); results equal the strided path's (sums are taken in index order).
//   Loops that need wider instructions than the SSE2 baseline get them through the one run-time
//   dispatch of platform/VectorKernels.h, never through per-file target attributes.
// - Real FFT (vDSP_fft_zrip), packed split-complex form of N = 2^log2n real samples x[n] held as
//   N/2 complex values (vDSP_ctoz with IC = 2: even samples in realp, odd samples in imagp). With
//   X[k] = sum_n x[n] e^(-2 pi i k n / N), the mathematical DFT:
//     forward: realp[0] = 2 X[0] (DC), imagp[0] = 2 X[N/2] (Nyquist, real), and
//              realp[k] + i imagp[k] = 2 X[k] for k = 1 .. N/2 - 1: twice the DFT, so a cosine of
//              amplitude 1 at bin k gives realp[k] = N.
//     inverse: from packed values P (realp[0] = DC, imagp[0] = Nyquist, bins 1 .. N/2 - 1 standing
//              for themselves and their conjugates at N - k) gives the unnormalised sum
//              y[n] = sum over all N bins of P[k] e^(+2 pi i k n / N), split as even / odd.
//     forward then inverse therefore returns 2 N x[n]: multiply by 1 / (2 N) to get x back.
// - Complex FFT (vDSP_fft_zip): unnormalised in both directions: forward gives X[k], inverse gives
//   N x[n]; forward then inverse multiplies by N.

#include <cstddef>

using vDSP_Length = unsigned long;
using vDSP_Stride = long;

struct DSPSplitComplex
{
    float* realp;
    float* imagp;
};

struct DSPComplex
{
    float real;
    float imag;
};

// ---- Element-wise arithmetic -------------------------------------------------------------------

// C = A + B
void vDSP_vadd(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept;
// C = A - B (note the order: B first)
void vDSP_vsub(const float* B, vDSP_Stride IB, const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept;
// C = A * B
void vDSP_vmul(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept;
// C = A / B (note the order: divisor B first)
void vDSP_vdiv(const float* B, vDSP_Stride IB, const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC,
               vDSP_Length N) noexcept;
// C = A * s
void vDSP_vsmul(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept;
// C = A + s
void vDSP_vsadd(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept;
// C = A / s
void vDSP_vsdiv(const float* A, vDSP_Stride IA, const float* s, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept;
// D = A * s + C
void vDSP_vsma(const float* A, vDSP_Stride IA, const float* s, const float* C, vDSP_Stride IC, float* D,
               vDSP_Stride ID, vDSP_Length N) noexcept;
// D = A * B + C
void vDSP_vma(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
              float* D, vDSP_Stride ID, vDSP_Length N) noexcept;
// D = (A - B) * C
void vDSP_vsbm(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
               float* D, vDSP_Stride ID, vDSP_Length N) noexcept;
// D = (A + B) * C
void vDSP_vam(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
              float* D, vDSP_Stride ID, vDSP_Length N) noexcept;
// C = -A
void vDSP_vneg(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
// C = |A|
void vDSP_vabs(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
// D = min(max(A, *low), *high)
void vDSP_vclip(const float* A, vDSP_Stride IA, const float* low, const float* high, float* D, vDSP_Stride ID,
                vDSP_Length N) noexcept;
// C = 20 log10(A / *ref) when F = 1 (amplitude), 10 log10(A / *ref) when F = 0 (power)
void vDSP_vdbcon(const float* A, vDSP_Stride IA, const float* ref, float* C, vDSP_Stride IC, vDSP_Length N,
                 unsigned int F) noexcept;
// C = A * B, doubles
void vDSP_vmulD(const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC,
                vDSP_Length N) noexcept;

// ---- Fill, copy ---------------------------------------------------------------------------------

// C = *A
void vDSP_vfill(const float* A, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
// C = 0
void vDSP_vclr(float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
// Copies an N-row, M-column submatrix; TA and TC are the row lengths (columns) of A and C.
void vDSP_mmov(const float* A, float* C, vDSP_Length M, vDSP_Length N, vDSP_Length TA,
               vDSP_Length TC) noexcept;

// ---- Reductions (N = 0 gives the platform's empty results noted) --------------------------------

// *C = max A (-infinity for N = 0)
void vDSP_maxv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = min A (+infinity for N = 0)
void vDSP_minv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = max |A| (0 for N = 0)
void vDSP_maxmgv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = sum A, in index order (0 for N = 0)
void vDSP_sve(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = sum A, doubles
void vDSP_sveD(const double* A, vDSP_Stride IA, double* C, vDSP_Length N) noexcept;
// *C = sum A^2
void vDSP_svesq(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = sum A / N (0 for N = 0)
void vDSP_meanv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = sqrt(sum A^2 / N) (0 for N = 0)
void vDSP_rmsqv(const float* A, vDSP_Stride IA, float* C, vDSP_Length N) noexcept;
// *C = sum A * B
void vDSP_dotpr(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C,
                vDSP_Length N) noexcept;

// ---- Matrices, filters ---------------------------------------------------------------------------

// C (M x N) = A (M x P) * B (P x N), row-major; strides step between elements. In place as the
// header comment says (a row or column of the input is kept on the stack).
void vDSP_mmul(const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
               vDSP_Length M, vDSP_Length N, vDSP_Length P) noexcept;
// Second-order recursion: A (input) and C (output) carry two history samples in front; for
// i = 2 .. N + 1: C[i] = b0 A[i] + b1 A[i-1] + b2 A[i-2] - a1 C[i-1] - a2 C[i-2], with
// B = {b0, b1, b2, a1, a2}. A[0..1] and C[0..1] are read, not written. In place allowed.
void vDSP_deq22(const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC,
                vDSP_Length N) noexcept;
// Correlation: C[i] = sum over k < P of A[(i + k) IA] * F[k IF]; with F pointing at the last tap
// and IF = -1 it is the convolution with P - 1 history samples in front of A. In place allowed
// (C = A, unit strides).
void vDSP_conv(const float* A, vDSP_Stride IA, const float* F, vDSP_Stride IF, float* C, vDSP_Stride IC,
               vDSP_Length N, vDSP_Length P) noexcept;

// ---- Windows (n = 0 .. N - 1; only the first (N + 1) / 2 values with vDSP_HALF_WINDOW) ---------

enum
{
    vDSP_HANN_DENORM = 0,
    vDSP_HALF_WINDOW = 1,
    vDSP_HANN_NORM = 2
};

// C[n] = 0.54 - 0.46 cos(2 pi n / N)
void vDSP_hamm_window(float* C, vDSP_Length N, int Flag) noexcept;
// C[n] = W (1 - cos(2 pi n / N)), W = 0.5 (vDSP_HANN_DENORM) or 0.8165 (vDSP_HANN_NORM)
void vDSP_hann_window(float* C, vDSP_Length N, int Flag) noexcept;
// C[n] = 0.42 - 0.5 cos(2 pi n / N) + 0.08 cos(4 pi n / N)
void vDSP_blkman_window(float* C, vDSP_Length N, int Flag) noexcept;

// ---- Split complex ---------------------------------------------------------------------------------

// C = re^2 + im^2
void vDSP_zvmags(const DSPSplitComplex* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
// C = sqrt(re^2 + im^2)
void vDSP_zvabs(const DSPSplitComplex* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
// C = atan2(im, re)
void vDSP_zvphas(const DSPSplitComplex* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;

// Interleaved <-> split: IC counts floats between complex elements of C (2 when contiguous),
// IZ elements of Z. Even floats of C go to realp, odd floats to imagp. In place as the header
// comment says.
void vDSP_ctoz(const DSPComplex* C, vDSP_Stride IC, const DSPSplitComplex* Z, vDSP_Stride IZ,
               vDSP_Length N) noexcept;
void vDSP_ztoc(const DSPSplitComplex* Z, vDSP_Stride IZ, DSPComplex* C, vDSP_Stride IC,
               vDSP_Length N) noexcept;
// Pairs (x, y) of A to (radius, angle) in C and back; IA, IC count floats (2 when contiguous).
// In place allowed.
void vDSP_polar(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;
void vDSP_rect(const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N) noexcept;

// ---- FFT (scaling in the header comment) ----------------------------------------------------------

struct OpaqueFFTSetup;
using FFTSetup = OpaqueFFTSetup*;
using FFTRadix = int;
using FFTDirection = int;

enum
{
    kFFTRadix2 = 0,
    kFFTRadix3 = 1,
    kFFTRadix5 = 2
};

enum
{
    kFFTDirection_Forward = 1,
    kFFTDirection_Inverse = -1
};

enum
{
    FFT_RADIX2 = kFFTRadix2,
    FFT_RADIX3 = kFFTRadix3,
    FFT_RADIX5 = kFFTRadix5
};

enum
{
    FFT_FORWARD = kFFTDirection_Forward,
    FFT_INVERSE = kFFTDirection_Inverse
};

// Plans every power-of-two size up to 2^Log2n (allocates and plans, so never on the audio thread;
// safe to call from several threads).
// Only kFFTRadix2 is supported; returns nullptr on failure.
FFTSetup vDSP_create_fftsetup(vDSP_Length Log2n, FFTRadix Radix) noexcept;
// Accepts nullptr. Message thread.
void vDSP_destroy_fftsetup(FFTSetup Setup) noexcept;
// In-place real FFT of 2^Log2n samples in packed split form (N/2 values in realp and imagp);
// 1 <= Log2n <= the setup's Log2n, otherwise nothing is done. Allocation-free, any stride. A setup
// holds work buffers: one thread at a time per setup (give each thread its own).
void vDSP_fft_zrip(FFTSetup Setup, const DSPSplitComplex* C, vDSP_Stride IC, vDSP_Length Log2n,
                   FFTDirection Direction) noexcept;
// In-place complex FFT of 2^Log2n points, unnormalised both ways (same rules as vDSP_fft_zrip).
void vDSP_fft_zip(FFTSetup Setup, const DSPSplitComplex* C, vDSP_Stride IC, vDSP_Length Log2n,
                  FFTDirection Direction) noexcept;
