#include "fx/drive/BoosterPedals.h"

#include <cstdio>

namespace
{
using Role = BoosterPedal::Role;
using Model = BoosterPedal::Model;
} // namespace

// ---- Booster ----

FxBooster::FxBooster() : BoosterPedal(Model{1, {Role::Drive}, {{0.6f}}, 0.0f, kGain3dB, 0.0f})
{
    start();
}

void FxBooster::render(const float* in, float* out, unsigned n) noexcept
{
    front(in, out, n);
    back(out, n);
}

// ---- KELTO.Booster ----

FxBoosterBasic::FxBoosterBasic()
    : BoosterPedal(Model{4,
                         {Role::Treble, Role::Bass, Role::Volume, Role::ScaledDrive},
                         {{0.6f}, {0.4f}, {0.7f}, {0.7f}},
                         0.0f,
                         kGain3dB,
                         0.0f})
{
    start();
}

void FxBoosterBasic::render(const float* in, float* out, unsigned n) noexcept
{
    front(in, out, n);
    back(out, n, m_bass, m_treble, m_gain);
}

// ---- KELTO.SparkBooster ----

fxSparkBooster::fxSparkBooster()
    : BoosterPedal(Model{5,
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
    return v < 0.2 ? Voicing::Middle : (v > 0.8 ? Voicing::Low : Voicing::None);
}

void fxSparkBooster::render(const float* in, float* out, unsigned n) noexcept
{
    front(in, out, n);
    switch (voicing())
    {
    case Voicing::Middle:
        back(out, n, m_bass, m_treble, m_midBoost, m_gain);
        break;
    case Voicing::Low:
        back(out, n, m_bass, m_treble, m_lowBoost, m_gain);
        break;
    case Voicing::None:
        back(out, n, m_bass, m_treble, m_gain);
        break;
    }
}

// ---- KELTO.VoxV810 ----

fxVoxV810ValveTone::fxVoxV810ValveTone()
    : BoosterPedal(Model{
          3, {Role::SingleVolume, Role::Drive, Role::Tone}, {{0.5f}, {0.6f}, {0.4f}}, 150.0f, kGain6dB, 0.0f})
{
    start();
}

void fxVoxV810ValveTone::render(const float* in, float* out, unsigned n) noexcept
{
    front(in, out, n);
    back(out, n, m_lowPass, m_gain);
}

// ---- the treble boosters ----

TrebleBoosterPedal::TrebleBoosterPedal(float highPassHz, float curveGain, float lowPassHz)
    : BoosterPedal(Model{1, {Role::Drive}, {{0.6f}}, highPassHz, curveGain, lowPassHz})
{
    start();
    setParameter(0, 0.6f);
}

void TrebleBoosterPedal::setParameter(int index, float value)
{
    std::printf("FxBoosterTreble::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    std::fflush(stdout);
    BoosterPedal::setParameter(index, value);
}

void TrebleBoosterPedal::onSampleRateChanged()
{
    prepareRate();
    setParameter(0, param(0));
}

void TrebleBoosterPedal::render(const float* in, float* out, unsigned n) noexcept
{
    front(in, out, n);
    back(out, n, m_lowPass);
}
