#pragma once

#include "fx/modulation/stereoChorusCore.h"

// The chorus engine's settings in the vintage chorus and vibe models: left base 20 ms swept
// at 4 Hz, right base 10.5 ms at 0.4 Hz, two voices and depth 0.5 a side, pans 0.75 and 0.25,
// width 0.4 (+-4.8 dB), fully wet.
namespace EngineVoicing
{
void configure(stereoChorusCore& core) noexcept;
}
