#include "engine/block/ParameterRefusal.h"

#include "dsp/FxParameters.h"
#include "model/CVLogWithSrcLocation.h"

#include <cmath>

bool ParameterRefusal::admit(const char* what, int index, float value)
{
    if (std::isfinite(value))
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] %s: parameter %d refused the value %f, not a finite number", what, index,
                         static_cast<double>(value));
    return false;
}

void ParameterRefusal::installReporter() noexcept
{
    FxParameters::setRefusalReporter(&ParameterRefusal::report);
}

// Runs on the thread that offered the value. Parameters are set on the message and worker
// threads only (docs/THREADS.md), never on the audio thread; the values an effect re-applies
// itself (after a tempo change pushed from the audio thread, say) are stored ones, always
// finite, so they never come here. Logging is therefore safe.
void ParameterRefusal::report(int index, float value)
{
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] effect parameter %d refused the value %f, not a finite number", index,
                         static_cast<double>(value));
}
