/*
 * Turns a block address into text: {3, 1} gives 3:1.
 */
#include "engine/path/SPIndex.h"

std::string SPIndex::toStdString() const
{
    return std::to_string(section) + ":" + std::to_string(row);
}
