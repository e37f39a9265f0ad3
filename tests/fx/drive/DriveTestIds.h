/*
 * Holds the identifiers that the parameterised tests and the registration check run over, and
 * turns an identifier into a test name. Each kPedalIds entry also stands in kDriveIds; the sweep
 * test looks identifiers up there by text to choose a higher output bound.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vexa::test
{
// Every identifier of the drive library.
inline const char* const kDriveIds[] = {
    "KELTO.TS9",
    "DistortionTS9",
    "VoodooAxe",
    "Spitfire",
    "Voodoo1",
    "SpitfireX",
    "Axis",
    "Octavia",
    "VoodooBlues",
    "VisionOctavia",
    "OverdriveVorn",
    "DistortionDrask",
    "KELTO.Axis",
    "KELTO.Octavia",
    "KELTO.OctaviaClassic",
    "KELTO.VoodooAxe",
    "KELTO.Page1Classic",
    "KELTO.Spitfire",
    "KELTO.Voodoo1",
    "KELTO.VoodooBlues",
    "KELTO.OverdrivePro",
    "KELTO.DsOne",
    "KELTO.Distortion",
    "Overdrive",
    "SABdriver",
    "ProCoRat",
    "MetalZoneMT2",
    "Sansamp",
    "KELTO.PSA1",
    "Booster",
    "KELTO.Booster",
    "KELTO.SparkBooster",
    "KELTO.VoxV810",
    "KELTO.TrebleBooster",
    "TrebleBooster",
};

// The oversampled pedals, the preamp pedals and the boosters.
inline const char* const kPedalIds[] = {
    "KELTO.OverdrivePro", "KELTO.DsOne",   "KELTO.Distortion",    "Overdrive",
    "SABdriver",          "ProCoRat",      "MetalZoneMT2",        "Sansamp",
    "KELTO.PSA1",         "Booster",       "KELTO.Booster",       "KELTO.VoxV810",
    "KELTO.SparkBooster", "TrebleBooster", "KELTO.TrebleBooster",
};

// A test name from an identifier ('.' is not allowed there).
inline std::string idTestName(const ::testing::TestParamInfo<const char*>& info)
{
    // The copy leaves the identifier itself unchanged for the factory. Names must stay distinct
    // within a suite: KELTO.Booster becomes KELTO_Booster and does not collide with Booster.
    std::string name = info.param;
    for (char& ch : name)
        if (ch == '.')
            ch = '_';
    return name;
}
} // namespace vexa::test
