/*
 * Configures the sensitivity compressor with a falling threshold, a 5 ms attack and a ratio from
 * about 1.41 to 31.6.
 */
#include "fx/dynamics/comp/FxRedComp.h"

FxRedComp::FxRedComp() : SensitivityComp({30.0f, false, 1.5f, 0.005f}) {}
