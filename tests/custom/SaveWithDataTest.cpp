/*
 * Saves a factory amplifier as if it had been downloaded and checks what lands in the designer
 * folder. The background comes from a local HTTP server whose addresses each give one kind of
 * answer: good, redirected, missing, cut off, too large or damaged. The tests compare the stored
 * folders before and after a save and read the files back. A background that cannot be used must
 * not stop the amplifier itself from being stored.
 */
#include "CustomModelFixture.h"
#include "custom/AmpModel.h"
#include "custom/ImageDownload.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// Folder of the factory amplifier whose JSON files feed each download and whose icon is served as
// the background picture.
constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";

// A loopback HTTP server for the background downloads, on a free port.
class LoopbackServer
{
public:
    // Each handler that needs the picture captures its own copy, so the handlers do not depend on
    // the caller's string once the constructor returns.
    explicit LoopbackServer(const std::string& image)
    {
        server.Get("/bg.png", [image](const httplib::Request&, httplib::Response& res)
                   { res.set_content(image, "image/png"); });
        // The body is the same picture as at /bg.png, so only the status can tell a client to
        // refuse it.
        server.Get("/missing.png",
                   [image](const httplib::Request&, httplib::Response& res)
                   {
                       res.status = 404;
                       res.set_content(image, "image/png");
                   });
        server.Get("/text", [](const httplib::Request&, httplib::Response& res)
                   { res.set_content("not a picture", "text/plain"); });
        // Announces the whole picture and stops half way.
        server.Get("/cut.png",
                   [image](const httplib::Request&, httplib::Response& res)
                   {
                       // The full size is announced, then false ends the transfer after the first
                       // half. The client sees fewer bytes than it was promised.
                       res.set_content_provider(image.size(), "image/png",
                                                [image](size_t, size_t, httplib::DataSink& sink)
                                                {
                                                    sink.write(image.data(), image.size() / 2);
                                                    return false;
                                                });
                   });
        // A picture one byte over the limit.
        server.Get("/huge.png",
                   [image](const httplib::Request&, httplib::Response& res)
                   {
                       std::string huge = image;
                       // The added bytes are zeros behind the whole picture, so it still begins
                       // like the accepted one and differs in length.
                       huge.resize(ImageDownload::kMaxBytes + 1, '\0');
                       res.set_content(huge, "image/png");
                   });
        // Whole answers whose picture is cut short or damaged inside its pixel data.
        server.Get("/truncated.png", [image](const httplib::Request&, httplib::Response& res)
                   { res.set_content(image.substr(0, image.size() * 2 / 3), "image/png"); });
        server.Get("/corrupt.png",
                   [image](const httplib::Request&, httplib::Response& res)
                   {
                       std::string damaged = image;
                       // The length stays the same while 64 bytes from the middle on change, so
                       // only a look at the content can find the damage.
                       for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
                           damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
                       res.set_content(damaged, "image/png");
                   });
        server.Get("/moved",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/bg.png"); });
        // The first request is plain HTTP; the redirect then points at a local file, which must
        // not end up as a background.
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res)
                   { res.set_redirect("file:///etc/hostname"); });
        // The port is bound before the thread starts, so url() gives a usable address as soon as
        // the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LoopbackServer()
    {
        // The thread stays inside listen_after_bind until the server stops, so joining first would
        // wait for ever.
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    // Declared before the thread, so the server is destroyed after it.
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

class SaveWithDataTest : public CustomModelFixture
{
protected:
    void SetUp() override
    {
        CustomModelFixture::SetUp();
        installFactoryFolders();
        CustomFolderRegistration::registerProductFolders();
        // The icon is read from the installed factory folder, so this must follow
        // installFactoryFolders.
        image = fileText(factoryAmps() + "/" + kClean + "/icon.png");
    }

    static std::string designer() { return docs() + "/Vexa/GlobalPresets"; }
    std::vector<std::string> stored()
    {
        // Before the first download the designer folder may not exist yet, which counts as no
        // stored models.
        return fs::exists(designer()) ? modelsIn(designer()) : std::vector<std::string>{};
    }

    // Stores the factory amplifier as a download with the given background address.
    bool download(const std::string& url)
    {
        // Each call reads the same factory files, so several downloads differ only in their
        // address and in what saving adds.
        const std::string from = factoryAmps() + "/" + kClean;
        Json::Value meta = jsonFile(from + "/meta.json");
        return amp.model.saveWithData(jsonFile(from + "/data.json"), meta, jsonFile(from + "/template.json"),
                                      url, "com.corvane.vexaamp.download", "aWNvbg==", "");
    }

    std::string image;
    BoundModel<AmpModel> amp;
};
} // namespace

TEST_F(SaveWithDataTest, EachDownloadGetsItsOwnFolderWithTheServedBackground)
{
    LoopbackServer server(image);
    ASSERT_TRUE(download(server.url("/bg.png")));
    // The redirect leads to /bg.png, so both downloads must store the same picture. The input is
    // the same amplifier twice, yet two folders must result.
    ASSERT_TRUE(download(server.url("/moved")));
    const std::vector<std::string> ids = stored();
    ASSERT_EQ(ids.size(), 2u);
    for (const std::string& id : ids)
    {
        const std::string folder = designer() + "/" + id;
        EXPECT_EQ(jsonFile(folder + "/meta.json")["id"], id);
        EXPECT_EQ(jsonFile(folder + "/meta.json")["displayName"], "Vexa Clean");
        EXPECT_EQ(fileText(folder + "/background.png"), image);
        EXPECT_EQ(fileText(folder + "/icon.png"), "icon");
        EXPECT_TRUE(fs::exists(folder + "/com.corvane.vexaamp.download"));
        // A fresh model has to take its state from the stored files, not from the one that did the
        // saving.
        BoundModel<AmpModel> loaded;
        EXPECT_TRUE(loaded.model.loadWithId(id)->isDownloaded());
        EXPECT_EQ(loaded.model.getBackgroundImgPath(), folder + "/background.png");
    }
    EXPECT_EQ(amp.model.hasProperty("ampId"), false) << "the model itself is not loaded";
    // Nothing half made is left beside the listed folders.
    EXPECT_EQ(modelsIn(docs() + "/Vexa"), (std::vector<std::string>{"GlobalPresets"}));
}

// Each of the ten addresses fails in its own way: by status, length, content, redirect target or
// scheme. The save still succeeds each time.
TEST_F(SaveWithDataTest, AFailedBackgroundLeavesNoPictureButTheAmp)
{
    LoopbackServer server(image);
    for (const std::string& url :
         {server.url("/missing.png"), server.url("/cut.png"), server.url("/text"), server.url("/huge.png"),
          server.url("/truncated.png"), server.url("/corrupt.png"), server.url("/to-file"),
          std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x.png"), std::string("http://")})
    {
        // Models pile up from round to round, so the count is taken anew and must grow by exactly
        // one. The check below covers the earlier folders too.
        const std::vector<std::string> before = stored();
        ASSERT_TRUE(download(url)) << url;
        const std::vector<std::string> after = stored();
        ASSERT_EQ(after.size(), before.size() + 1) << url;
        for (const std::string& id : after)
            EXPECT_FALSE(fs::exists(designer() + "/" + id + "/background.png")) << url;
    }
}

TEST_F(SaveWithDataTest, ADownloadThatCannotBeWrittenIsReported)
{
    fs::create_directories(docs() + "/Vexa");
    // A plain file occupies the folder's path, so no model folder can be created below it.
    putFile(designer(), "a file where the folder goes");
    EXPECT_FALSE(download(""));
}

TEST(ImageDownloadTest, WriteDataWritesWholeItems)
{
    FILE* file = std::tmpfile();
    char bytes[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // The result counts items, not bytes: three items of two bytes return 3 and move the file
    // position to 6. Without a file nothing is written and the result is 0.
    EXPECT_EQ(write_data(bytes, 2, 3, file), 3u);
    EXPECT_EQ(std::ftell(file), 6);
    EXPECT_EQ(write_data(bytes, 1, 1, nullptr), 0u);
    std::fclose(file);
}
