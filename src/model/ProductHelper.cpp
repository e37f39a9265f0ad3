/*
 * Builds the program's paths by joining names onto the documents and bundle folders, and carries
 * out the file work on them. Names that come from a folder listing or a caller pass through
 * childPath, which answers "" for a refused one, and the file operations treat an empty path as
 * nothing to do or as a failure. JSON saves, file copies and newly created files go through
 * AtomicFile, while writeDataToFile writes straight into the target. The factory setup combines
 * these pieces to copy bundled content into the documents folder.
 */
#include "model/ProductHelper.h"

#include "model/AtomicFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JuceText.h"
#include "model/PlatformPaths.h"
#include "model/PrivateTempFolder.h"
#include "model/Utf8Conversion.h"

#include <juce_core/juce_core.h>
#include <openssl/rand.h>

#include <cstdio>
#include <random>

namespace
{
juce::File fileAt(const std::string& path)
{
    return juce::File(toJuceString(path));
}

std::string bundleHtmlPath(const char* name)
{
    return ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML"), name);
}

// The target holds either its old or its new content, never a part (see AtomicFile).
bool replaceFileContent(const juce::File& target, const void* bytes, size_t size)
{
    return AtomicFile::replace(target.getFullPathName().toStdString(), bytes, size);
}

// Copies the files and folders inside `from` into the existing folder `to`. Links to
// folders are not followed, so a link loop cannot recurse forever.
void copyFolderContent(const juce::File& from, const juce::File& to)
{
    for (const juce::File& child :
         from.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        const std::string target =
            ProductHelper::childPath(to.getFullPathName().toStdString(), child.getFileName().toStdString());
        // A refused name skips this one entry; the rest of the folder is still copied.
        if (target.empty())
            continue;
        if (child.isDirectory())
        {
            if (child.isSymbolicLink())
                continue;
            if (fileAt(target).createDirectory())
                copyFolderContent(child, fileAt(target));
        }
        else
            child.copyFileTo(fileAt(target));
    }
}

void randomBytes(unsigned char* bytes, int count)
{
    // RAND_bytes returns 1 only on success. Otherwise random_device fills the whole buffer, one
    // call for each byte, keeping the low 8 bits.
    if (RAND_bytes(bytes, count) == 1)
        return;
    std::random_device device;
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(device());
}
} // namespace

std::string ProductHelper::docPath()
{
    return pathConcat(getUserDocumentsPath(), "VEXA_FX");
}

std::string ProductHelper::docBackupPath()
{
    // The UUID is new on every call, so a caller that needs the same backup folder again must keep
    // the returned path.
    return pathConcat(getUserDocumentsPath(), "VEXA_FX_BACKUP-" + getUUID());
}

std::string ProductHelper::bundlePath()
{
    return getBundlePath();
}

std::string ProductHelper::systemTempPath()
{
    // Unlike docPath, this touches the disk: the folder is made when missing, and the result is ""
    // when no private folder can be had.
    return PrivateTempFolder::of(getSystemTemp());
}

std::string ProductHelper::folderOfFactoryDefaultAmpsInBundle()
{
    return bundleHtmlPath("FactoryDefaultAmps");
}

std::string ProductHelper::folderOfFactoryDefaultDistortionsInBundle()
{
    return bundleHtmlPath("FactoryDefaultDistortions");
}

std::string ProductHelper::folderOfFactoryDefaultLocalPresetsInBundle()
{
    return bundleHtmlPath("FactoryDefaultLocalPresets");
}

std::string ProductHelper::defaultProjectInBundle()
{
    return bundleHtmlPath("defaultAppModel.json");
}

std::string ProductHelper::defaultProjectInDoc()
{
    return pathConcat(docPath(), "defaultAppModel.json");
}

std::string ProductHelper::folderOfVexaAmps()
{
    return pathConcat(docPath(), "GlobalPresets");
}

std::string ProductHelper::folderOfVexaLocalPresets()
{
    return pathConcat(docPath(), "ModulePresets");
}

std::string ProductHelper::tempImportingPath()
{
    return pathConcat(docPath(), "importing");
}

std::string ProductHelper::defaultProjectPath(const std::string& name)
{
    // The check sees the completed file name, so a "/" inside `name` still gives "".
    return childPath(docPath(), "appModel_" + name + ".json");
}

void ProductHelper::appendBackslashToPath(std::string& path)
{
    // An empty path becomes "/", so pathConcat("", "x") gives "/x", a path at the root. A slash
    // already at the end is not doubled.
    if (path.empty() || path.back() != '/')
        path += '/';
}

std::string ProductHelper::pathConcat(std::string a, std::string b)
{
    appendBackslashToPath(a);
    return a + b;
}

bool ProductHelper::isSafeName(const std::string& name)
{
    // validUtf8 changes invalid bytes, so the text equals its own repaired form only when it was
    // valid. A NUL is refused because it would cut the name short in C file calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && validUtf8(name) == name;
}

std::string ProductHelper::childPath(const std::string& folder, const std::string& name)
{
    if (isSafeName(name))
        return pathConcat(folder, name);
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] refused file name \"%s\"", name.c_str());
    return "";
}

bool ProductHelper::writeJsonToFile(const Json::Value& json, std::string path)
{
    const juce::File target = fileAt(path);
    // The parent folder is not created here; saving into a missing one fails and leaves a log
    // line.
    if (path.empty() || !target.getParentDirectory().isDirectory())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] writeJsonToFile: no folder for %s", path.c_str());
        return false;
    }
    const std::string text = Json::StyledWriter().write(json);
    if (replaceFileContent(target, text.data(), text.size()))
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] writeJsonToFile: cannot write %s", path.c_str());
    return false;
}

bool ProductHelper::writeDataToFile(const std::string& text, std::string path)
{
    // Mode "wb" empties an existing file at once, so after a failed write the earlier content is
    // gone. writeJsonToFile is the one that replaces a file as a whole.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose flushes buffered bytes, so a full disk may show only here. It runs even after a short
    // write, so the handle is released either way.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] writeDataToFile: cannot write %s", path.c_str());
    return false;
}

bool ProductHelper::readFileAsData(std::string path, std::string& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Bytes are collected here and moved to `out` only on success, so a failed read leaves the
    // caller's string as it was.
    std::string data;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // A failed seek or ftell gives -1, which the next test turns into a failure. An empty file has
    // size 0 and succeeds with no bytes.
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        data.resize(static_cast<size_t>(size));
        ok = std::fread(data.data(), 1, data.size(), file) == data.size();
    }
    std::fclose(file);
    if (ok)
        out = std::move(data);
    return ok;
}

std::string ProductHelper::dataWithContentsOfFile(std::string path)
{
    const juce::File file = fileAt(path);
    juce::MemoryBlock bytes;
    if (path.empty() || !file.existsAsFile() || !file.loadFileAsData(bytes))
        return "";
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto size = bytes.getSize();
    // The mark checks take no length, so the size is tested first. UTF-16 must be handled before
    // the UTF-8 step, which would turn its mark into replacement characters.
    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data) ||
                      juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(data)))
        return juce::String::createStringFromData(data, static_cast<int>(size)).toStdString();
    // The bytes EF BB BF 41 give `bom` 3 and the text "A"; without a mark the text starts at
    // offset 0.
    const size_t bom = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark(data) ? 3 : 0;
    return validUtf8(std::string(data + bom, size - bom));
}

void ProductHelper::createDirectoryAtPath(std::string path)
{
    if (!path.empty())
        fileAt(path).createDirectory();
}

void ProductHelper::createFileAtPath(std::string path)
{
    // The new file holds a single newline rather than nothing, and any existing content is
    // replaced by it.
    if (!path.empty())
        replaceFileContent(fileAt(path), "\n", 1);
}

bool ProductHelper::copyItemAtPath(std::string from, std::string to)
{
    std::string bytes;
    // The source is read completely before the target is touched, so a read failure leaves the
    // target alone.
    if (from.empty() || to.empty() || !fileAt(from).existsAsFile() || !readFileAsData(from, bytes))
        return false;
    return replaceFileContent(fileAt(to), bytes.data(), bytes.size());
}

void ProductHelper::removeItemAtPath(std::string path)
{
    if (!path.empty())
        fileAt(path).deleteRecursively();
}

bool ProductHelper::fileExistsAtPath(std::string path)
{
    return !path.empty() && fileAt(path).exists();
}

bool ProductHelper::fileRename(std::string from, std::string to)
{
    // Equal paths count as success without a look at the disk, even when no such file exists.
    if (from == to)
        return true;
    if (from.empty() || to.empty())
        return false;
    // moveFileTo deletes an existing target first and falls back to copy and delete.
    return fileAt(from).moveFileTo(fileAt(to));
}

// Copies only the folders directly inside `from`, each with its content; files lying directly in
// `from` are left out. Without `overwrite`, a folder that already exists in `to` is kept whole and
// nothing is merged into it.
void ProductHelper::copySubfolders(std::string from, std::string to, bool overwrite)
{
    if (from.empty() || to.empty())
        return;
    const juce::File destination = fileAt(to);
    if (!destination.exists())
        destination.createDirectory();
    for (const juce::File& folder :
         fileAt(from).findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        const std::string targetPath = childPath(to, folder.getFileName().toStdString());
        if (targetPath.empty())
            continue;
        const juce::File target = fileAt(targetPath);
        if (overwrite && target.exists())
            target.deleteRecursively();
        // Existence is tested again after the deletion: a folder that could not be removed is
        // skipped, so old and new content do not mix.
        if (!target.exists() && target.createDirectory())
            copyFolderContent(folder, target);
    }
}

// Installs the bundled local preset folders and the default project. With `overwrite` false,
// preset folders already present keep their content.
void ProductHelper::setupFactoryDefaultAmps(bool overwrite)
{
    copySubfolders(folderOfFactoryDefaultLocalPresetsInBundle(), folderOfVexaLocalPresets(), overwrite);
    if (overwrite)
        removeItemAtPath(defaultProjectInDoc());
    copyItemAtPath(defaultProjectInBundle(), defaultProjectInDoc());
}

std::string ProductHelper::getUUID()
{
    unsigned char bytes[16];
    randomBytes(bytes, sizeof(bytes));
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits. All 128
        // bits are random; no version or variant bits are set.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        // The high half comes first: byte 0xAF becomes "AF".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

void ProductHelper::removeLeftoverSaves()
{
    const std::string docs = docPath();
    AtomicFile::removeLeftovers(docs, 0);                        // settings files
    AtomicFile::removeLeftovers(pathConcat(docs, "Presets"), 1); // lists, and presets in bank folders
}
