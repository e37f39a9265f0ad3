#pragma once

#include <string>

// Substitutes for the platform's bundle and system services.

// The resource folder (holds "HTML"): $VEXA_RESOURCES_DIR when set, else "resources" beside
// the executable. No trailing "/".
std::string getBundlePath();
// The project version of the build.
std::string getBundleVersion();
// The temporary folder: $VEXA_TEMP_DIR, else $TMPDIR, else "/tmp"; always ends with "/".
std::string getSystemTemp();
// The folder that stands for the user's documents folder: $VEXA_DOCUMENTS_DIR when set,
// else the user's documents directory. No trailing "/".
std::string getUserDocumentsPath();
bool is64BitsArch();
// Logs the calling thread's frames 1 to 9, one "caller: <symbol>" line each.
void dumpCallStack();
