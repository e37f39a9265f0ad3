#pragma once

namespace vexa::test
{
// The fuzzes, muffs, overdrives and tube driver of the drive library.
inline const char* const kFuzzOverdriveIds[] = {
    "KELTO.FuzzFactory",   "KELTO.Fuzz",        "Fuzz",
    "MaestroBassmaster",   "GuitarMuff",        "KELTO.HarmonixBigMuff",
    "BassBigMuff",         "KELTO.KlonCentaur", "KELTO.ShredMaster",
    "KELTO.BassOverdrive", "KELTO.FulltoneOCD", "KELTO.BKTubeDriver",
};
} // namespace vexa::test
