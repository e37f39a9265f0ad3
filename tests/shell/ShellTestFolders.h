#pragma once

namespace vexa::test
{
// The resources (factory presets, gear configuration) and a current documents layout for
// tests that make a whole processor.
void prepareProcessorFolders();
} // namespace vexa::test
