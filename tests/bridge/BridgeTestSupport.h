#pragma once

#include <string>

namespace vexa::test
{
// The enciphered-file form of `plain` under the tests' passphrase.
std::string encipheredPage(const std::string& plain);
// Writes `bytes` to `path`, creating its folders.
void writeFile(const std::string& path, const std::string& bytes);
} // namespace vexa::test
