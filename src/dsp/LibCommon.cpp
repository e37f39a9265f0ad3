#include "dsp/LibCommon.h"

float LibCommon::sampleRate = 44100.0f;
