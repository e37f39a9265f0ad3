#pragma once

#include <array>
#include <cstddef>
#include <span>

// The range and default of one effect parameter. Most parameters are knobs normalised to 0..1;
// a few carry physical units and say so with their own range.
struct FxParameterSpec
{
    float defaultValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

// A table of n parameters that share one spec (all knobs at 0.5, say).
template <std::size_t n> constexpr std::array<FxParameterSpec, n> uniformParameters(FxParameterSpec spec)
{
    std::array<FxParameterSpec, n> specs{};
    specs.fill(spec);
    return specs;
}

// The parameter values of one effect, by index, with their ranges and defaults as data. The one
// place where outside values are checked: a value that is not finite is refused (the previous
// value stays and the refusal is reported), a value outside the range is limited to it.
// Control threads only; the audio thread reads values through the effect's own state.
class FxParameters
{
public:
    static constexpr int kMaxParameters = 64;

    // Told of every refused value, on the thread that offered it (never the audio thread).
    using RefusalReporter = void (*)(int index, float value);
    static void setRefusalReporter(RefusalReporter reporter) noexcept;

    // Takes the ranges and defaults; the values start at the defaults. More than kMaxParameters
    // specs is a programming error and throws std::length_error.
    void define(std::span<const FxParameterSpec> specs);

    int count() const noexcept { return numParameters; }
    bool contains(int index) const noexcept { return index >= 0 && index < numParameters; }
    // The stored value; 0 outside the range of indices.
    float value(int index) const noexcept
    {
        return contains(index) ? values[static_cast<size_t>(index)] : 0.0f;
    }
    const FxParameterSpec& spec(int index) const noexcept { return specs[static_cast<size_t>(index)]; }

    // The value an offer would store: false (and reported) for an index outside the range or a
    // value that is not finite; otherwise `value` limited to the parameter's range.
    bool admit(int index, float& value) const noexcept;
    // Stores a value that admit() accepted.
    void store(int index, float value) noexcept { values[static_cast<size_t>(index)] = value; }

private:
    std::array<FxParameterSpec, kMaxParameters> specs{};
    std::array<float, kMaxParameters> values{};
    int numParameters = 0;
};
