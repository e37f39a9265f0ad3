#pragma once

#include "fx/time/reverb/spring/springrevb.h"

#include <array>
#include <initializer_list>

// The fixed engine settings of a spring reverb, applied in index order. A negative value leaves
// that engine parameter as it stands.
using SpringVoicing = std::array<float, 21>;

inline void applySpringVoicing(springrevb& engine, const SpringVoicing& voicing) noexcept
{
    for (int i = 0; i < static_cast<int>(voicing.size()); ++i)
        if (voicing[static_cast<size_t>(i)] >= 0.0f)
            engine.setParameter(i, voicing[static_cast<size_t>(i)]);
}
