#pragma once

#include "model/CVVariant.h"

#include <string>
#include <vector>

// The value under `key`, or no value.
std::shared_ptr<CVVariant> CVDictionaryGet(const CVPropertyMap& map, std::string key);
std::vector<std::string> allKeysOfMap(const CVPropertyMap& map);
// The pieces between delimiters; a trailing delimiter adds no empty piece, "" gives none.
std::vector<std::string> splitOfString(std::string text, char delimiter);
// The strings owner[first] .. owner[last - 1] joined with `separator`; the range is clamped
// to the vector.
std::string stringJoinedByArray(const std::vector<std::string>& owner, int first, int last,
                                std::string separator);
// "change:" + name
std::string eventNameOfChangeProperty(std::string name);
