#pragma once

class BuiltinCommandTable;

// The built-ins of the engine, the tuner and the two level stages.
class EngineCommands
{
public:
    static void addTo(BuiltinCommandTable& table);
};
