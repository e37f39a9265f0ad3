#pragma once

class BuiltinCommandTable;

// The built-ins of the page's amp designer: the amp lists and stored amp data, the current amp
// (panel, knobs, name, icons, cabinet picture), loading, saving and deleting amps, the blocks'
// local presets, preview and download of shared amps, and the factory reset. The page calls an
// amp a preset here.
class AmpCommands
{
public:
    static void addTo(BuiltinCommandTable& table);

private:
    static void addLists(BuiltinCommandTable& table);
    static void addCurrentAmp(BuiltinCommandTable& table);
    static void addStore(BuiltinCommandTable& table);
    static void addLocalPresets(BuiltinCommandTable& table);
    static void addSharedAndReset(BuiltinCommandTable& table);
};
