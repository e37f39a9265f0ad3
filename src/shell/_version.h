#pragma once

#include <string>

// A version text as three integers: an integer, then twice one skipped character and the next
// integer. A part that cannot be read stays 0, and so do those after it.
class _version
{
public:
    explicit _version(const std::string& text);

    bool operator<(const _version& other) const;
    int part(int index) const { return parts[index]; }

private:
    int parts[3] = {0, 0, 0};
};
