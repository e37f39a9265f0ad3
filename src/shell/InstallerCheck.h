#pragma once

#include <string>

// No code-signing service exists here: an installer is opened only when its SHA-256 equals the
// configured digest (hex, any case). False with the reason otherwise, and always without a
// digest.
bool installerMatches(const std::string& path, const std::string& expectedSha256, std::string& reason);
