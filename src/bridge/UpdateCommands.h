#pragma once

class BuiltinCommandTable;

// The built-ins of the update check and the installer download; the table keeps the one
// download service they share.
class UpdateCommands
{
public:
    static void addTo(BuiltinCommandTable& table);
};
