#pragma once

#include <json/json.h>

#include <string>

// Every folder and file location of the program, and the file operations on them.
// All paths are absolute UTF-8 paths; nothing here keeps state.
class ProductHelper
{
public:
    // Locations (none of them is created here).
    static std::string docPath();
    static std::string docBackupPath();
    static std::string bundlePath();
    // The user's private folder in the system temporary folder (see PrivateTempFolder), with
    // a trailing "/".
    static std::string systemTempPath();
    static std::string folderOfFactoryDefaultAmpsInBundle();
    static std::string folderOfFactoryDefaultDistortionsInBundle();
    static std::string folderOfFactoryDefaultLocalPresetsInBundle();
    static std::string defaultProjectInBundle();
    static std::string defaultProjectInDoc();
    static std::string folderOfVexaAmps();
    static std::string folderOfVexaLocalPresets();
    static std::string tempImportingPath();
    // "" when `name` is not a safe file name (see isSafeName).
    static std::string defaultProjectPath(const std::string& name);

    // Path text.
    static void appendBackslashToPath(std::string& path);
    static std::string pathConcat(std::string a, std::string b);
    // A name from outside (the page, a download, a stored file) may be joined into a path
    // only when it is not empty, holds no "/" or NUL, is not "." or ".." and is valid UTF-8
    // (the file layer could not name it otherwise).
    static bool isSafeName(const std::string& name);
    // pathConcat(folder, name) for a safe name; "" otherwise (and logged).
    static std::string childPath(const std::string& folder, const std::string& name);

    // Whole files.
    // Styled JSON text, written to a temporary file beside the target and renamed over it.
    // Returns false when nothing was replaced.
    static bool writeJsonToFile(const Json::Value& json, std::string path);
    // Every byte of `text`; false when the file cannot be opened or not all of it is written.
    static bool writeDataToFile(const std::string& text, std::string path);
    static bool readFileAsData(std::string path, std::string& out);
    // The file as valid UTF-8 text: a UTF-8 byte-order mark dropped, UTF-16 with a mark
    // converted, invalid bytes as U+FFFD; "" when it is missing or cannot be read.
    static std::string dataWithContentsOfFile(std::string path);
    static void createDirectoryAtPath(std::string path);
    static void createFileAtPath(std::string path);
    // Through a temporary file renamed over `to`; false when nothing was copied.
    static bool copyItemAtPath(std::string from, std::string to);
    static void removeItemAtPath(std::string path);
    static bool fileExistsAtPath(std::string path);
    static bool fileRename(std::string from, std::string to);
    static void copySubfolders(std::string from, std::string to, bool overwrite);
    static void setupFactoryDefaultAmps(bool overwrite);
    // Removes the temporary files that interrupted saves left in the documents folder (the
    // settings) and in its "Presets" folder and bank folders. Run once at start.
    static void removeLeftoverSaves();

    // XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, upper-case hexadecimal, random.
    static std::string getUUID();
};
