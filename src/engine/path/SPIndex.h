#pragma once

#include <string>

// The address of a block: section 0 is the root chain, section s >= 1 is branch (s - 1) % 2 of
// splitter number (s - 1) / 2; row is the position in that chain. {-1, -1} is "not found".
struct SPIndex
{
    int section = -1;
    int row = -1;

    // "section:row" in decimal.
    std::string toStdString() const;
    bool operator==(const SPIndex&) const = default;
    bool operator<(const SPIndex& other) const noexcept
    {
        return section != other.section ? section < other.section : row < other.row;
    }
};
