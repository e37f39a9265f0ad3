#pragma once

#include <cstdint>

// What a knob of a fixed amp model drives. The tone-stack, master, preamp and presence roles
// are run by the model frame; the switch roles by the model itself.
enum class AmpRole : uint8_t
{
    Presence,
    Bass,
    Middle,
    Treble,
    Master,
    PreampVol,
    GainSwitch,
    Bright,
    Lead,
    Freq,
    PresenceSwitch,
    Channel,
    Model, // a knob or switch the model decodes from its value itself
};

// A knob that works as a two-position switch, with the texts of its two settings.
struct AmpSwitch
{
    const wchar_t* lower;
    const wchar_t* upper;
    bool aboveHalfOnly = false; // the upper setting needs a value above 0.5, not 0.5 itself
    bool onlyAtOne = false;     // the upper setting needs exactly 1

    constexpr bool isUpper(float value) const noexcept
    {
        if (onlyAtOne)
            return value == 1.0f;
        return aboveHalfOnly ? value > 0.5f : value >= 0.5f;
    }
};

// One knob: its name (null: it answers "Knob"), its default, its role and, for a switch, its
// settings.
struct AmpKnob
{
    const wchar_t* name;
    float value;
    AmpRole role;
    const AmpSwitch* settings = nullptr;
};

// The usual tone-knob laws of the fixed models, in double: 24 v - 12 dB and 30 v - 15 dB.
constexpr double knobDb24(float v) noexcept
{
    return 24.0 * static_cast<double>(v) - 12.0;
}
constexpr double knobDb30(float v) noexcept
{
    return 30.0 * static_cast<double>(v) - 15.0;
}
