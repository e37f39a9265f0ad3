#pragma once

// A function compiled twice, for AVX and for the baseline x86-64, one of them chosen once when
// the program loads. Put it only on functions of internal linkage and call them through a plain
// function of the file: clang 14 resolves a multiversioned function of another translation unit
// wrongly (the call runs neither version), and cannot multiversion a template.
#define VEXA_VECTOR_CLONES __attribute__((target_clones("avx", "default")))
