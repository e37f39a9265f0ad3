// The page's file commands over the tests' temporary documents folder, with the dialogs answered
// by a hook.
#include "bridge/FileSystemCommands.h"

#include "ModelTestEnvironment.h"
#include "commands/CommandTestSupport.h"
#include "model/PlatformPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps carriage returns and zero bytes as they are on disk. A file that cannot be
// opened gives an empty string.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates the parent folders first, because an ofstream does not. The temporary stream closes at
// the end of the statement, so the bytes are in the file before a command looks at it.
void write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Works with two folders: documents, below the user's documents, where the commands may act, and
// outside, where they may not. The file secret.txt in outside shows whether a refused command
// reached it after all.
class FileSystemCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        documents = fs::path(getUserDocumentsPath()) / "fs-test";
        outside = fs::path(testRoot()) / "outside";
        // Leftovers of an interrupted run would change the listings and the entry counts.
        fs::remove_all(documents);
        fs::remove_all(outside);
        fs::create_directories(documents);
        write(outside / "secret.txt", "secret");
        // The hook stands in for the system dialogs. It captures this and reads answer at the time
        // of the call, so a test can change the reply between two dialogs, and it records each
        // request for later checks.
        commands = std::make_unique<FileSystemCommands>(
            [this](const FileDialogs::Request& request)
            {
                requests.push_back(request);
                return answer;
            });
        vexa::test::logLinesWith("");
    }

    void TearDown() override
    {
        fs::remove_all(documents);
        fs::remove_all(outside);
    }

    // Calls the command through a member pointer, without a dispatcher. The result starts as JSON
    // null, so a command that sets nothing is seen as null.
    Json::Value call(FileSystemCommands::Command command, const Json::Value& params)
    {
        Json::Value result;
        ((*commands).*command)(params, result);
        return result;
    }

    Json::Value read(const fs::path& path, bool base64 = false)
    {
        Json::Value params;
        params["filePath"] = path.string();
        params["base64"] = base64;
        return call(&FileSystemCommands::contentOfFile, params);
    }

    Json::Value save(const fs::path& path, const std::string& content, bool base64 = false)
    {
        Json::Value params;
        params["filePath"] = path.string();
        params["content"] = content;
        params["base64"] = base64;
        return call(&FileSystemCommands::saveFile, params);
    }

    // As the tests use them, flags 0 lists the files of the folder itself, 1 also those of its
    // subfolders, and 3 the folders at any depth.
    Json::Value list(const fs::path& folder, int flags, const std::string& filter)
    {
        Json::Value params;
        params["folderPath"] = folder.string();
        params["searchFlags"] = flags;
        params["filter"] = filter;
        return call(&FileSystemCommands::getFileList, params);
    }

    Json::Value onPath(FileSystemCommands::Command command, const fs::path& path)
    {
        Json::Value params;
        params["filePath"] = path.string();
        return call(command, params);
    }

    // Turns absolute paths into names relative to the test folder. A set makes the order of the
    // listing irrelevant, and a null answer gives an empty set.
    static std::set<std::string> namesOf(const Json::Value& paths)
    {
        std::set<std::string> names;
        for (const Json::Value& path : paths)
            names.insert(fs::path(path.asString()).lexically_relative(documentsRoot()).string());
        return names;
    }

    // lexically_relative compares text only, so the root must have its symbolic links resolved, or
    // a temporary folder reached through a link would give names full of "..".
    static fs::path documentsRoot()
    {
        return fs::weakly_canonical(fs::path(getUserDocumentsPath()) / "fs-test");
    }

    fs::path documents;
    fs::path outside;
    // The path the next dialog returns. While it is empty, the dialog ends without a choice.
    std::optional<std::string> answer;
    std::vector<FileDialogs::Request> requests;
    std::unique_ptr<FileSystemCommands> commands;
};
} // namespace

TEST_F(FileSystemCommandsTest, ContentOfFileInBase64AndAsText)
{
    // An empty file is a lone line feed in base64, which keeps it apart from the false of a failed
    // read.
    write(documents / "empty.bin", "");
    EXPECT_EQ(read(documents / "empty.bin", true), "\n");
    // 60 bytes make 80 characters: a line feed after the 72nd and one at the end.
    write(documents / "sixty.bin", std::string(60, '\xff'));
    // Bytes of 0xff make every 6-bit group 63, which is '/'. 60 is divisible by 3, so there is no
    // padding.
    const std::string encoded = read(documents / "sixty.bin", true).asString();
    EXPECT_EQ(encoded, std::string(72, '/') + "\n" + std::string(8, '/') + "\n");
    // The three bytes of the UTF-8 byte order mark are dropped when reading as text.
    write(documents / "bom.txt", "\xEF\xBB\xBFtext");
    EXPECT_EQ(read(documents / "bom.txt"), "text");
    for (const fs::path& notAFile : {documents, documents / "missing.txt"})
    {
        EXPECT_EQ(read(notAFile), false) << notAFile;
        EXPECT_EQ(read(notAFile, true), false) << notAFile;
    }
}

TEST_F(FileSystemCommandsTest, SaveFileAsTextWritesCarriageReturnsAndRoundTrips)
{
    struct Case
    {
        const char* content;
        // Null where the file must hold the content unchanged.
        const char* bytes;
    } cases[] = {
        {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\xc3\xa4\xe2\x98\x83 \xf0\x9f\x8e\xb8", nullptr}};
    // A lone line feed gains a carriage return, an existing pair is not doubled, and multi-byte
    // UTF-8 passes through. Reading gives the stored bytes back, so "a\nb" returns as "a\r\nb".
    for (const Case& c : cases)
    {
        EXPECT_EQ(save(documents / "text.txt", c.content), true) << c.content;
        const std::string bytes = c.bytes ? c.bytes : c.content;
        EXPECT_EQ(bytesOf(documents / "text.txt"), bytes) << c.content;
        EXPECT_EQ(read(documents / "text.txt"), bytes);
    }
    // Saving as text creates the missing parent folders, whereas saving in base64 refuses a
    // missing folder.
    EXPECT_EQ(save(documents / "new" / "deeper" / "made.txt", "x"), true);
    EXPECT_EQ(bytesOf(documents / "new" / "deeper" / "made.txt"), "x");
    EXPECT_EQ(save(documents, "x"), false);
}

TEST_F(FileSystemCommandsTest, SaveFileInBase64IsWholeOrNothing)
{
    // The line feed inside the input is skipped: AAEC decodes to 00 01 02 and /w== to ff.
    EXPECT_EQ(save(documents / "pic.bin", "AAEC\n/w==", true), true);
    // The length is given because the first byte is zero and would end a C string at once.
    EXPECT_EQ(bytesOf(documents / "pic.bin"), std::string("\x00\x01\x02\xff", 4));
    EXPECT_EQ(save(documents / "missing" / "pic.bin", "AAEC", true), false);
    EXPECT_FALSE(fs::exists(documents / "missing"));
    // Onto a folder: nothing replaced, no temporary file left beside it.
    fs::create_directory(documents / "folder.bin");
    EXPECT_EQ(save(documents / "folder.bin", "AAEC", true), false);
    EXPECT_TRUE(fs::is_directory(documents / "folder.bin"));
    // The two entries are pic.bin and folder.bin.
    EXPECT_EQ(std::distance(fs::directory_iterator(documents), fs::directory_iterator()), 2);
}

TEST_F(FileSystemCommandsTest, GetFileListFindsFoldersAtAnyDepthOrMatchingFilesInside)
{
    write(documents / "a.txt", "");
    write(documents / ".hidden.txt", "");
    write(documents / "b.json", "");
    write(documents / "sub" / "c.txt", "");
    fs::create_directories(documents / "sub" / "deep" / "deeper");
    EXPECT_EQ(namesOf(list(documents, 3, "*")),
              (std::set<std::string>{"sub", "sub/deep", "sub/deep/deeper"}));
    // Hidden files match like others, and sub/c.txt is left out because flags 0 stays in the
    // folder itself.
    EXPECT_EQ(namesOf(list(documents, 0, "*.txt")), (std::set<std::string>{"a.txt", ".hidden.txt"}));
    // Patterns are separated by semicolons, and a file needs to match just one of them.
    EXPECT_EQ(namesOf(list(documents, 1, "*.txt;*.json")),
              (std::set<std::string>{"a.txt", ".hidden.txt", "b.json", "sub/c.txt"}));
    // Finding nothing answers null, not an empty array, and so does a path that is no folder.
    EXPECT_TRUE(list(documents, 0, "*.png").isNull());
    EXPECT_TRUE(list(documents / "a.txt", 0, "*").isNull());
    // A link out of the folder is listed, never descended into.
    fs::create_directory_symlink(outside, documents / "sub" / "out");
    EXPECT_EQ(namesOf(list(documents, 1, "*.txt")).count("sub/out/secret.txt"), 0u);
}

TEST_F(FileSystemCommandsTest, DeleteAndCreateAnswerWhatHappened)
{
    fs::create_directories(documents / "folder");
    write(documents / "file.txt", "x");
    // deleteFile removes files only, so a folder is refused and stays.
    EXPECT_EQ(onPath(&FileSystemCommands::deleteFile, documents / "folder"), false);
    EXPECT_TRUE(fs::is_directory(documents / "folder"));
    EXPECT_EQ(onPath(&FileSystemCommands::deleteFile, documents / "file.txt"), true);
    EXPECT_FALSE(fs::exists(documents / "file.txt"));
    // The second delete answers false because there is nothing left to remove.
    EXPECT_EQ(onPath(&FileSystemCommands::deleteFile, documents / "file.txt"), false);

    EXPECT_EQ(onPath(&FileSystemCommands::createDirectory, documents / "x" / "y"), true);
    EXPECT_TRUE(fs::is_directory(documents / "x" / "y"));
    write(documents / "plain", "");
    // A regular file stands where the parent folder would have to be.
    EXPECT_EQ(onPath(&FileSystemCommands::createDirectory, documents / "plain" / "sub"), false);
    EXPECT_EQ(onPath(&FileSystemCommands::isDirectory, documents / "x"), true);
    EXPECT_EQ(onPath(&FileSystemCommands::isDirectory, documents / "plain"), false);
}

TEST_F(FileSystemCommandsTest, PathsOutsideTheAllowedFoldersAreRefused)
{
    // Both links lie inside the allowed folder but point out of it, so the target must decide and
    // not the link's own place. The target of the second does not exist, and a save that followed
    // the link would create it.
    fs::create_symlink(outside / "secret.txt", documents / "link.txt");
    fs::create_symlink(outside / "created.txt", documents / "dangling.txt");
    // The ways out are an absolute path, "..", a link and a path relative to the working
    // directory.
    const fs::path escapes[] = {"/etc/passwd", documents / ".." / ".." / ".." / "outside" / "secret.txt",
                                documents / "link.txt", "relative/secret.txt"};
    for (const fs::path& path : escapes)
    {
        EXPECT_EQ(read(path), false) << path;
        EXPECT_EQ(read(path, true), false) << path;
        EXPECT_EQ(save(path, "changed"), false) << path;
        EXPECT_EQ(save(path, "AAAA", true), false) << path;
        EXPECT_EQ(onPath(&FileSystemCommands::deleteFile, path), false) << path;
    }
    // One look after the loop covers the text saves, base64 saves and deletes through all of the
    // paths.
    EXPECT_EQ(bytesOf(outside / "secret.txt"), "secret");
    EXPECT_EQ(save(documents / "dangling.txt", "x"), false);
    EXPECT_FALSE(fs::exists(outside / "created.txt"));
    EXPECT_EQ(onPath(&FileSystemCommands::createDirectory, outside / "made"), false);
    EXPECT_FALSE(fs::exists(outside / "made"));
    EXPECT_TRUE(list(outside, 0, "*").isNull());
    // Four paths with five refused calls each make at least 20 log lines, and the refusals after
    // the loop may add more.
    EXPECT_GE(vexa::test::logLinesWith("[FileSystem]"), 20);
}

TEST_F(FileSystemCommandsTest, TheResourceFolderIsReadOnly)
{
    const fs::path resource = fs::path(getBundlePath()) / "fs-test-resource.txt";
    write(resource, "shipped");
    EXPECT_EQ(read(resource), "shipped");
    EXPECT_EQ(save(resource, "changed"), false);
    EXPECT_EQ(onPath(&FileSystemCommands::deleteFile, resource), false);
    EXPECT_EQ(bytesOf(resource), "shipped");
    // TearDown clears only documents and outside, so a file in the bundle has to be removed here.
    fs::remove(resource);
}

TEST_F(FileSystemCommandsTest, DialogsStartInDocumentsAndGrantTheChosenFile)
{
    Json::Value params;
    params["filePath"] = "";
    params["filter"] = "*.json";
    // With no answer set the dialog counts as cancelled: the result is null, though the request
    // was recorded.
    EXPECT_TRUE(call(&FileSystemCommands::showFileOpenDialog, params).isNull());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Choose file to open");
    // An empty filePath starts the dialog in the user's documents, while a given folder is passed
    // on as it is.
    EXPECT_EQ(requests[0].start, getUserDocumentsPath());
    EXPECT_EQ(requests[0].filter, "*.json");
    // A cancelled dialog grants nothing.
    EXPECT_EQ(read(outside / "secret.txt"), false);

    answer = (outside / "secret.txt").string();
    EXPECT_EQ(call(&FileSystemCommands::showFileOpenDialog, params), answer.value());
    EXPECT_EQ(read(outside / "secret.txt"), "secret");
    // Choosing a file to open grants reading it, not writing it.
    EXPECT_EQ(save(outside / "secret.txt", "changed"), false);

    answer = (outside / "chosen.txt").string();
    params["filePath"] = outside.string();
    EXPECT_EQ(call(&FileSystemCommands::showFileSaveDialog, params), answer.value());
    EXPECT_TRUE(requests.back().save);
    EXPECT_EQ(requests.back().title, "Choose file to save");
    EXPECT_EQ(requests.back().start, outside.string());
    // The save dialog grants writing to the chosen path alone, as the refused neighbour other.txt
    // shows.
    EXPECT_EQ(save(outside / "chosen.txt", "mine"), true);
    EXPECT_EQ(bytesOf(outside / "chosen.txt"), "mine");
    EXPECT_EQ(save(outside / "other.txt", "mine"), false);
}

TEST_F(FileSystemCommandsTest, WellKnownFolders)
{
    Json::Value result;
    commands->userDocumentsDirectory({}, result);
    EXPECT_EQ(result, getUserDocumentsPath());
    commands->getFactoryPresetPath({}, result);
    EXPECT_EQ(result, getBundlePath() + "/HTML/Preset");
    commands->userDesktopDirectory({}, result);
    EXPECT_NE(result.asString().find("Desktop"), std::string::npos);
}
