#pragma once

#include <functional>
#include <optional>
#include <string>

// The page's file dialogs. The dialog is a hook, so that tests answer in place of the user.
class FileDialogs
{
public:
    struct Request
    {
        bool save = false;  // a save dialog (warns before overwriting), else an open dialog
        std::string title;  // "Choose file to open", "Choose file to save"
        std::string start;  // the folder or file the dialog starts at
        std::string filter; // patterns such as "*.json;*.txt"; empty: every file
    };
    // The chosen path, or nothing when the user cancelled. Message thread.
    using Hook = std::function<std::optional<std::string>(const Request&)>;

    // The platform's dialog, waited for in a nested message loop.
    static std::optional<std::string> native(const Request& request);
};
