#pragma once

#include <string>

// The installed typeface family that stands for a family name: the name itself when a face of
// that family is installed, else the family fontconfig substitutes for it ("Arial" becomes its
// metric twin), else the graphics library's default sans-serif family.
class SystemFonts
{
public:
    SystemFonts() = delete;

    static std::string installedFamily(const std::string& family);
};
