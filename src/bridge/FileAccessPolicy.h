#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Where the page's file commands may reach: the program's documents folder "VEXA_FX" and the
// companion folders "Vexa" and "VEXA_Pedal", the user's Documents and Desktop, the resource
// folder (reading only) and the files the user chose in this run's dialogs. A path is resolved
// (made absolute and normal, every link followed) before it is checked, and the command works
// on the resolved path; a path to a link that leads nowhere is refused, since writing through
// it would create its target wherever it points.
class FileAccessPolicy
{
public:
    enum class Access
    {
        read,
        write
    };

    // The folders are read now; a folder that does not exist yet counts by its name.
    FileAccessPolicy();

    // The resolved path, or nothing (logged with `command`) when `path` may not be reached so.
    std::optional<std::string> resolve(const std::string& path, Access access, const char* command) const;
    // A file the user chose in a dialog: an open dialog grants reading, a save dialog both.
    void grant(const std::string& path, Access access);

    // The lexically normal form of `path` with every link of its existing part followed; "" when
    // it is not absolute, or when its first missing part is a link.
    static std::string resolvedPath(const std::string& path);
    // The user's desktop folder.
    static std::string desktopPath();
    // Whether `path` is `folder` or lies inside it (both resolved).
    static bool isInside(const std::string& path, const std::string& folder);

private:
    bool allows(const std::string& resolved, Access access) const;

    std::vector<std::string> writableFolders;
    std::vector<std::string> readableFolders;
    // Dialogs grant on the message thread; file commands may check on another.
    mutable std::mutex chosenMutex;
    std::map<std::string, Access> chosenFiles;
};
