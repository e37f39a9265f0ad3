#pragma once

#include <string>

namespace vexa
{
// Opens an address (a link or a file) with the desktop's handler: `xdg-open` started directly
// with the address as its one argument, never through a shell.
class OpenInBrowser
{
public:
    // False when the helper could not be started.
    static bool open(const std::string& address);
};
} // namespace vexa
