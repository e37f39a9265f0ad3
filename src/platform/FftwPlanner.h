#pragma once

#include <mutex>

// FFTW's planner is not thread-safe: every plan creation and destruction in the process goes
// through the platform layer and holds this lock (VectorFFT.cpp, RealFft.cpp).
namespace vexa::platform
{
std::mutex& fftwPlannerMutex() noexcept;
}
