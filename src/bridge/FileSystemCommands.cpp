/*
 * Carries out the page's file commands, each of which reads its parameters from JSON and writes
 * its answer into result. A path from the page is resolved by the policy, and the work is then
 * done on the resolved path alone. The dialogs feed the same policy: a file chosen there is
 * granted, so that a later read or save of it passes. The table pairs each name with a member
 * function, which the caller invokes on an instance.
 */
#include "bridge/FileSystemCommands.h"

#include "bridge/Base64Stream.h"
#include "bridge/CommandParams.h"
#include "custom/Base64.h"
#include "model/AtomicFile.h"
#include "model/JsonInput.h"
#include "model/JuceText.h"
#include "model/PlatformPaths.h"

#include <juce_core/juce_core.h>

namespace
{
using Access = FileAccessPolicy::Access;

std::string textOf(const Json::Value& params, const char* name)
{
    return CommandParams::asString(JsonInput::member(params, name));
}

juce::File fileOf(const std::string& path)
{
    return juce::File(toJuceString(path));
}

// The page's folder, or the user's documents folder when it gives none.
std::string folderOrDocuments(const std::string& path)
{
    return path.empty() ? getUserDocumentsPath() : path;
}
} // namespace

// Built on first use and kept for the whole run, so the returned reference stays valid.
const std::vector<FileSystemCommands::Entry>& FileSystemCommands::table()
{
    static const std::vector<Entry> entries = {
        {"FileSystem.showFileOpenDialog", &FileSystemCommands::showFileOpenDialog, true},
        {"FileSystem.contentOfFile", &FileSystemCommands::contentOfFile, false},
        {"FileSystem.showFileSaveDialog", &FileSystemCommands::showFileSaveDialog, true},
        {"FileSystem.saveFile", &FileSystemCommands::saveFile, false},
        {"FileSystem.getFileList", &FileSystemCommands::getFileList, false},
        {"FileSystem.isDirectory", &FileSystemCommands::isDirectory, false},
        {"FileSystem.userDocumentsDirectory", &FileSystemCommands::userDocumentsDirectory, false},
        {"FileSystem.userDesktopDirectory", &FileSystemCommands::userDesktopDirectory, false},
        {"FileSystem.deleteFile", &FileSystemCommands::deleteFile, false},
        {"FileSystem.createDirectory", &FileSystemCommands::createDirectory, false},
        {"FileSystem.getFactoryPresetPath", &FileSystemCommands::getFactoryPresetPath, false},
    };
    return entries;
}

FileSystemCommands::FileSystemCommands(FileDialogs::Hook dialogs) : dialogHook(std::move(dialogs)) {}

void FileSystemCommands::showDialog(bool save, const Json::Value& params, Json::Value& result)
{
    FileDialogs::Request request;
    request.save = save;
    request.title = save ? "Choose file to save" : "Choose file to open";
    request.start = folderOrDocuments(textOf(params, "filePath"));
    request.filter = textOf(params, "filter");
    // A missing hook is treated like a cancelled dialog.
    const std::optional<std::string> chosen = dialogHook ? dialogHook(request) : std::nullopt;
    // On cancel, result stays as the caller set it, and nothing is granted.
    if (!chosen)
        return;
    // Without this grant, a chosen file outside the allowed folders would be refused by
    // contentOfFile or saveFile.
    policy.grant(*chosen, save ? Access::write : Access::read);
    result = *chosen;
}

void FileSystemCommands::showFileOpenDialog(const Json::Value& params, Json::Value& result)
{
    showDialog(false, params, result);
}

void FileSystemCommands::showFileSaveDialog(const Json::Value& params, Json::Value& result)
{
    showDialog(true, params, result);
}

void FileSystemCommands::contentOfFile(const Json::Value& params, Json::Value& result)
{
    const bool base64 = JsonInput::member(params, "base64").asBool();
    const auto path = policy.resolve(textOf(params, "filePath"), Access::read, "contentOfFile");
    if (!path || !fileOf(*path).existsAsFile())
    {
        // A refused or missing file answers false, which the page can tell from the empty text of
        // an empty file.
        result = false;
        return;
    }
    // Base64 carries the file's bytes unchanged, whereas the plain branch decodes them as text and
    // so does not suit binary files.
    result = base64 ? Base64Stream::encodeFile(*path) : fileOf(*path).loadFileAsString().toStdString();
}

void FileSystemCommands::saveFile(const Json::Value& params, Json::Value& result)
{
    const bool base64 = JsonInput::member(params, "base64").asBool();
    const std::string content = textOf(params, "content");
    const auto path = policy.resolve(textOf(params, "filePath"), Access::write, "saveFile");
    if (!path)
    {
        result = false;
        return;
    }
    if (base64)
    {
        // Whole or not at all: a failed write keeps the old file. The folder is not made.
        result = AtomicFile::replace(*path, base64_decode(content));
        return;
    }
    const juce::File file = fileOf(*path);
    // Unlike the base64 branch, create also makes missing parent folders.
    if (!file.existsAsFile())
        file.create();
    // Writes UTF-8 without a byte order mark and with every line end as "\r\n", so the text "a\nb"
    // takes four bytes on disk.
    result = file.replaceWithText(toJuceString(content), false, false, "\r\n");
}

void FileSystemCommands::getFileList(const Json::Value& params, Json::Value& result)
{
    const std::string folder = folderOrDocuments(textOf(params, "folderPath"));
    const int flags = JsonInput::member(params, "searchFlags").asInt();
    const std::string filter = textOf(params, "filter");
    const auto path = policy.resolve(folder, Access::read, "getFileList");
    // A refusal, or a path that is no folder, leaves result untouched. So does a folder without
    // matches, as nothing is appended then.
    if (!path || !fileOf(*path).isDirectory())
        return;
    // Bit 2 asks for folders instead of files and bit 1 for the whole tree. Flags 0 list the files
    // directly in the folder, and 3 lists the folders at every depth.
    const int what = (flags & 2) != 0 ? juce::File::findDirectories : juce::File::findFiles;
    // Links are listed but not descended into: a link to "/" would list the whole disk.
    const auto found = fileOf(*path).findChildFiles(what, (flags & 1) != 0, toJuceString(filter),
                                                    juce::File::FollowSymlinks::no);
    for (const juce::File& entry : found)
        result.append(entry.getFullPathName().toStdString());
}

void FileSystemCommands::isDirectory(const Json::Value& params, Json::Value& result)
{
    const auto path = policy.resolve(textOf(params, "filePath"), Access::read, "isDirectory");
    result = path && fileOf(*path).isDirectory();
}

void FileSystemCommands::userDocumentsDirectory(const Json::Value&, Json::Value& result)
{
    result = getUserDocumentsPath();
}

void FileSystemCommands::userDesktopDirectory(const Json::Value&, Json::Value& result)
{
    result = FileAccessPolicy::desktopPath();
}

void FileSystemCommands::deleteFile(const Json::Value& params, Json::Value& result)
{
    const auto path = policy.resolve(textOf(params, "filePath"), Access::write, "deleteFile");
    // JUCE's deleteFile reports success for a file that is not there and can remove an empty
    // folder. The check before it makes both cases answer false.
    result = path && fileOf(*path).existsAsFile() && fileOf(*path).deleteFile();
}

void FileSystemCommands::createDirectory(const Json::Value& params, Json::Value& result)
{
    const auto path = policy.resolve(textOf(params, "filePath"), Access::write, "createDirectory");
    if (path)
        fileOf(*path).createDirectory();
    // Whether the folder is there afterwards, so that the page learns of a failure.
    result = path && fileOf(*path).isDirectory();
}

void FileSystemCommands::getFactoryPresetPath(const Json::Value&, Json::Value& result)
{
    // The bundle path is one of the policy's readable folders, so the page can list and read the
    // presets below it but not write there.
    result = getBundlePath() + "/HTML/Preset";
}
