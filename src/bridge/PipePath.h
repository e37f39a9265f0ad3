#pragma once

#include <string>

// Where the interprocess pipes live: only inside the user's private temporary folder, under a
// plain name, and only as FIFOs this user owns. JUCE's named pipe is the pair of FIFOs
// "<path>_in" and "<path>_out".
class PipePath
{
public:
    // The pipe's path for a plain name; "" (logged) for a name holding a folder part or when the
    // private folder cannot be had.
    static std::string forName(const std::string& name);
    // True when both FIFOs of the pipe exist as FIFOs (not links) owned by this user.
    static bool ownFifos(const std::string& path);
    // True when neither FIFO exists or both pass ownFifos: nothing of another's is in the way.
    static bool freeOrOwn(const std::string& path);
};
