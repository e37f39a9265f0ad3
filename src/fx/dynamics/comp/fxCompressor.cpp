/*
 * Supplies SensitivityComp with one fixed set of constants; the processing is inherited.
 */
#include "fx/dynamics/comp/fxCompressor.h"

fxCompressor::fxCompressor() : SensitivityComp({16.0f, true, 2.5f, 0.0001f}) {}
