/*
 * Holds the Model rows that turn BoosterPedal into the different boost pedals. Roles and defaults
 * pair up by position, and that position is the parameter index. The constructors here call
 * start() once their base is built; the treble boosters also trace their parameter calls and apply
 * the drive again after a rate change.
 */
#include "fx/drive/BoosterPedals.h"

#include <cstdio>

namespace
{
using Role = BoosterPedal::Role;
using Model = BoosterPedal::Model;
} // namespace

// ---- Booster ----

FxBooster::FxBooster() : VoicedDrive(Model{1, {Role::Drive}, {{0.6f}}, 0.0f, kGain3dB, 0.0f})
{
    start();
}

// ---- KELTO.Booster ----

FxBoosterBasic::FxBoosterBasic()
    : VoicedDrive(Model{4,
                        {Role::Treble, Role::Bass, Role::Volume, Role::ScaledDrive},
                        {{0.6f}, {0.4f}, {0.7f}, {0.7f}},
                        0.0f,
                        kGain3dB,
                        0.0f})
{
    start();
}

// ---- KELTO.SparkBooster ----

fxSparkBooster::fxSparkBooster()
    : VoicedDrive(Model{5,
                        {Role::ScaledDrive, Role::Volume, Role::Voice, Role::Treble, Role::Bass},
                        {{0.7f}, {0.7f}, {0.0f}, {0.6f}, {0.4f}},
                        0.0f,
                        kGain3dB,
                        0.0f})
{
    start();
}

fxSparkBooster::Voicing fxSparkBooster::voicing() const noexcept
{
    const auto v = static_cast<double>(m_fVoice);
    // Compared in double, where the float 0.2f is slightly above 0.2 and gives None, while 0.8f is
    // slightly above 0.8 and already gives Low. The default of 0 gives Middle.
    return v < 0.2 ? Voicing::Middle : (v > 0.8 ? Voicing::Low : Voicing::None);
}

// ---- KELTO.VoxV810 ----

fxVoxV810ValveTone::fxVoxV810ValveTone()
    : VoicedDrive(Model{
          3, {Role::SingleVolume, Role::Drive, Role::Tone}, {{0.5f}, {0.6f}, {0.4f}}, 150.0f, kGain6dB, 0.0f})
{
    start();
}

// ---- the treble boosters ----

TrebleBoosterPedal::TrebleBoosterPedal(float highPassHz, float curveGain, float lowPassHz)
    : VoicedDrive(Model{1, {Role::Drive}, {{0.6f}}, highPassHz, curveGain, lowPassHz})
{
    start();
    // During construction a virtual call stops at this class, so this runs the tracing version
    // below even when a derived pedal is being built.
    setParameter(0, 0.6f);
}

void TrebleBoosterPedal::setParameter(int index, float value)
{
    // Written before the value is passed on, so the trace shows what the caller asked for.
    std::printf("FxBoosterTreble::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    // Flushed so that the line appears at once even when standard output is a buffered pipe or
    // file.
    std::fflush(stdout);
    VoicedDrive::setParameter(index, value);
}

void TrebleBoosterPedal::onSampleRateChanged()
{
    // The filters are designed for the new rate before the drive is applied; index 0 is the sole
    // parameter, so one call covers them all.
    prepareRate();
    setParameter(0, param(0));
}
