/*
 * Holds the shared sample rate, 44100 Hz until one is set.
 */
#include "dsp/LibCommon.h"

std::atomic<float> LibCommon::sampleRate{44100.0f};
