#pragma once

class BuiltinCommandTable;

// The built-ins that reach the desktop: the message box, the desktop's open service, the
// application log, key forwarding to the main window and the clipboard.
class DesktopCommands
{
public:
    static void addTo(BuiltinCommandTable& table);

    // The host whose own key handling takes the page's keys: nothing is forwarded to it.
    static constexpr int kHostWithoutKeyForwarding = 11;
};
