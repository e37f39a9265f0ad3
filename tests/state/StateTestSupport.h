#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

namespace vexa::test
{
// The tests' documents folder "VEXA_FX" and its "Presets"; resetCatalogue() empties both and
// points the resource folder at a fresh copy of the repository's resources/.
std::string docFolder();
std::string presetsFolder();
std::string presetsPath(const std::string& relative);
void resetCatalogue();
// The resource copy of the factory catalogue in the tests' resource folder.
std::string factoryResources();

Json::Value readJson(const std::string& path);
void writeJson(const std::string& path, const Json::Value& json);
std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
bool exists(const std::string& path);
// A list file's items as {"KeltoBanks": [...]}-style root member.
Json::Value listItems(const std::string& relative, const char* root);
// Whether a log line since the last call holds the fragment (lines are consumed).
bool logged(const std::string& fragment);
void clearLog();
// Every list file parses, and every preset entry has its file (gtest expectations).
void expectConsistentCatalogue(int round);
// `rounds` times: forks a child that runs `work(round)` (which never returns), kills it after
// a random 20 to 100 ms and runs `check(round)` on what it left.
void killAtRandomPoints(int rounds, unsigned seed, const std::function<void(int)>& work,
                        const std::function<void(int)>& check);
} // namespace vexa::test
