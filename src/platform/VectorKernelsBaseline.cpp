// The vector kernels at the build's baseline instruction set (SSE2 on x86-64).
#include "platform/VectorKernelLoops.h"

constinit const vexa::vec::KernelTable vexa::vec::baselineKernels = makeKernelTable("baseline");
