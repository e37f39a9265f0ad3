#pragma once

class BuiltinCommandTable;

// The built-ins on the blocks of the current custom amplifier's own chain ("Fx."), found by their
// "id" through the editor. They never touch the main signal path.
class FxCommands
{
public:
    static void addTo(BuiltinCommandTable& table);
};
