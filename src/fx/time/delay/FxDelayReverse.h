#pragma once

#include "fx/time/delay/ReverseDelayEffect.h"

// "DelayReverse": the older reverse delay, the same reader and settings.
class FxDelayReverse : public ReverseDelayEffect
{
};
