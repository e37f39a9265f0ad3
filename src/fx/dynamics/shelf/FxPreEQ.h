#pragma once

#include "fx/dynamics/shelf/FxPostEQ.h"

// "PreEQ": the same equaliser as "PostEQ", placed before the amplifier.
class FxPreEQ : public FxPostEQ
{
};
