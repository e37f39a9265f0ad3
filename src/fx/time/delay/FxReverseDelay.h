#pragma once

#include "fx/time/delay/ReverseDelayEffect.h"

// "KELTO.ReverseDelay".
class FxReverseDelay : public ReverseDelayEffect
{
};
