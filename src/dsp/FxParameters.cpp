/*
 * Holds an effect's parameter table and screens offered values: define() loads specs and defaults,
 * and admit() decides whether a value may go on to be applied, limiting it on the way.
 */
#include "dsp/FxParameters.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace
{
// Shared by all instances and atomic, so it can be replaced while another thread is in admit().
std::atomic<FxParameters::RefusalReporter> refusalReporter{nullptr};
} // namespace

void FxParameters::setRefusalReporter(RefusalReporter reporter) noexcept
{
    refusalReporter.store(reporter);
}

void FxParameters::define(std::span<const FxParameterSpec> newSpecs)
{
    // Checked before any write, so a refused table leaves the previous one intact.
    if (newSpecs.size() > static_cast<size_t>(kMaxParameters))
        throw std::length_error("FxParameters: too many parameters");
    numParameters = static_cast<int>(newSpecs.size());
    for (size_t i = 0; i < newSpecs.size(); ++i)
    {
        specs[i] = newSpecs[i];
        values[i] = newSpecs[i].defaultValue;
    }
}

bool FxParameters::admit(int index, float& offered) const noexcept
{
    if (!contains(index))
        return false;
    // Must precede the clamp, which would let a NaN through and turn an infinity into a range
    // limit.
    if (!std::isfinite(offered))
    {
        // A NaN or infinity would stay in the derived filter and gain states for good.
        if (const RefusalReporter report = refusalReporter.load())
            report(index, offered);
        return false;
    }
    const FxParameterSpec& s = spec(index);
    offered = std::clamp(offered, s.minimum, s.maximum);
    return true;
}
