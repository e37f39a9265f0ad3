#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexa::test
{
struct FacadeRig;
}

// Each target's entry point: libFuzzer calls it with every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexa::fuzz
{
// Once per process, before anything else: a fresh temporary folder for documents, resources
// and temporary files (the tests' layout, removed at exit), the tests' passphrase, the effect
// families, and a log that goes nowhere (the lines are still made and written).
void setUp();

// A facade over the tests' fake services, built once per process after setUp().
vexa::test::FacadeRig& facade();

std::string text(const uint8_t* data, size_t size);
// Writes the bytes to the file, replacing it; creates the folders on its way.
void writeFile(const std::string& path, const std::string& bytes);
// A path below the temporary folder.
std::string pathIn(const std::string& relativePath);
} // namespace vexa::fuzz
