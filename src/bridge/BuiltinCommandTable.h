#pragma once

#include <functional>
#include <map>
#include <string>

struct BuiltinContext;

// The editor's built-in commands by their whole, exact names ("InputStage.GetLevel",
// "ResetToFactoryDefault"); each group of commands adds its own.
class BuiltinCommandTable
{
public:
    using Command = std::function<void(BuiltinContext&)>;

    // Every group of built-ins.
    BuiltinCommandTable();

    // A name already present keeps its first command.
    void add(const std::string& name, Command command);
    // Null for a name that is not a built-in.
    const Command* find(const std::string& name) const;
    std::size_t size() const noexcept { return commands.size(); }

private:
    std::map<std::string, Command> commands;
};
