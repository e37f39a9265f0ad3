#pragma once

namespace vexa
{
// Hands the registration function of every effect library to the registry. Every program
// (application, tests, tools, benchmarks) calls it once at start-up, before any lookup.
void installEffectFamilies();
} // namespace vexa
