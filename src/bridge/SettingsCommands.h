#pragma once

class BuiltinCommandTable;

// The built-ins of the settings menu, the whole application model and the bottom bar.
class SettingsCommands
{
public:
    static void addTo(BuiltinCommandTable& table);

    // How long after the page asked for the bottom bar the page is repainted once.
    static constexpr int kBottomBarRepaintMs = 1000;
};
