/*
 * Moves pictures between local files and web services with blocking requests, reading the service
 * settings afresh on each call. A download goes to a temporary file, is checked to be an image and
 * only then takes the target's place. An upload sends the picture as a base64 form field and
 * returns the address found in the reply. Failures are reported through false or an empty string.
 */
#include "appmodel/PresetServiceHttp.h"

#include "custom/Base64.h"
#include "custom/ImageDownload.h"
#include "model/AtomicFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"
#include "model/ServiceSettings.h"
#include "platform/http/HttpTransport.h"

#include <filesystem>

bool PresetServiceHttp::downloadImage(const std::string& url, const std::string& path)
{
    const ServiceSettings settings = ServiceSettings::load();
    // Beside the target, so an answer that is no image never replaces a picture.
    const std::string staged = AtomicFile::temporaryFor(path);
    vexa::http::Request request;
    request.url = url;
    request.outputFile = staged;
    request.caFile = settings.caFile;
    request.totalTimeoutMs = kDownloadMs;
    // Both numbers are tested, so a transfer with a small or unknown total still fails the test
    // once the bytes received pass the limit.
    request.progress = [](double total, double now)
    { return total <= kMaxImageBytes && now <= kMaxImageBytes; };
    const vexa::http::Response response = vexa::http::perform(request);
    std::error_code error;
    if (response.ok && ImageDownload::holdsImage(staged))
    {
        std::filesystem::rename(staged, path, error);
        // A failed rename falls through to the clean-up below, so the staged file is removed on
        // that path as well as after a bad answer.
        if (!error)
            return true;
    }
    std::filesystem::remove(staged, error);
    CVLogWithSrcLocation(__FILE__, __LINE__, "image download failed (status %ld): %s", response.status,
                         response.error.c_str());
    return false;
}

std::string PresetServiceHttp::uploadImage(const std::string& imagePath, const std::string& user,
                                           const std::string& password)
{
    const ServiceSettings settings = ServiceSettings::load();
    std::string bytes;
    // The tests run in order: without a service address the picture is not even read, and its size
    // is checked only after a successful read.
    if (settings.presetServiceUrl.empty() || !ProductHelper::readFileAsData(imagePath, bytes) ||
        bytes.empty() || static_cast<double>(bytes.size()) > kMaxImageBytes)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "image upload skipped: %s",
                             settings.presetServiceUrl.empty() ? "no preset service set" : "no image");
        return "";
    }
    vexa::http::Request request;
    request.method = vexa::http::Method::Post;
    request.url = settings.presetServiceUrl + "/api/image/";
    request.user = user;
    request.password = password;
    request.caFile = settings.caFile;
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    // Base64 text can contain "+", "/" and "=", which have their own meaning in a form body.
    // Unescaped, a "+" would be decoded as a space and corrupt the picture; escaped it travels as
    // "%2B".
    request.body = "image_data=" +
                   vexa::http::escape(base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<unsigned int>(bytes.size()))) +
                   "&image_name=background&unique_name=1";
    request.totalTimeoutMs = kUploadMs;
    const vexa::http::Response response = vexa::http::perform(request);
    if (!response.ok)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] image upload failed (status %ld): %s",
                             response.status, response.error.c_str());
        return "";
    }
    CVLogWithSrcLocation(__FILE__, __LINE__, "Image upload ok, %s", response.body.c_str());
    Json::Value reply;
    if (response.body.find("http") == std::string::npos ||
        !JsonInput::parseObject(response.body, reply, "image upload reply"))
        return "";
    // A missing or non-string member gives an empty string, the same result as a failed request.
    const Json::Value& address = JsonInput::member(reply, "image_url");
    return address.isString() ? address.asString() : "";
}
