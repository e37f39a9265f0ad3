#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/time/reverb/revmodel.h"

// A high shelf: gain dB, corner Hz, slope argument (FiltBiQuad::setHS).
struct ShelfSetting
{
    float db, hz, slope;

    void designOn(FiltBiQuad& f) const noexcept { f.setHS(db, hz, slope); }
};

// One voicing of the reverbs that put an early-reflection line in front of the reverb engine:
// the engine's room-size range and settings, the weights of the early reflections and of the
// reverb in the mix, and the shelves over each.
struct ReverbVoicing
{
    float roomLow, roomHigh;
    float damp, wet, dry;
    float earlyWeight, reverbWeight;
    ShelfSetting earlyShelf, reverbShelf;

    // The engine's room-size argument for a room value of 0..1, single precision.
    float roomArgument(float room) const noexcept { return roomLow + (roomHigh - roomLow) * room; }
    // Room size from `room`, then damping, wet and dry.
    void applyTo(revmodel& engine, float room) const noexcept
    {
        engine.setroomsize(roomArgument(room));
        engine.setdamp(damp);
        engine.setwet(wet);
        engine.setdry(dry);
    }
};

// The four classic voicings shared by the older and the digital reverbs.
namespace ReverbVoicings
{
inline constexpr ReverbVoicing kRoom = {
    0.4f, 0.8f, 0.8f, 0.7f, 0.4932f, 0.999f, 0.7f, {-12.5f, 1500.0f, 2.0f}, {-6.0f, 4500.0f, 2.0f}};
inline constexpr ReverbVoicing kChamber = {
    0.75f, 0.85f, 0.5f, 0.7f, 0.49f, 0.899f, 0.899f, {-6.0f, 1750.0f, 2.0f}, {-6.0f, 3000.0f, 2.0f}};
inline constexpr ReverbVoicing kHall = {
    0.82f, 0.96f, 0.08f, 0.32f, 0.49f, 0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-12.0f, 1800.0f, 1.0f}};
inline constexpr ReverbVoicing kPlate = {
    0.82f, 0.96f, 0.07f, 0.7f, 0.49f, 0.499f, 0.999f, {-12.5f, 1424.0f, 2.0f}, {-1.5f, 6000.0f, 2.0f}};
} // namespace ReverbVoicings
