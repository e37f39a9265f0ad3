/*
 * Turns a request's target into a file below one root and then into the bytes to send. resolve
 * decodes the path, refuses "..", follows links and compares the result with the root;
 * startLoading then opens the file, picks its type and reads or deciphers it. The status from
 * resolve stands unless a later step fails. The deciphering switch is atomic because server
 * threads read it while another thread may set it.
 */
#include "bridge/EncryptURLProtocol.h"

#include "bridge/_mimemap.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/_drm_file.h"
#include "platform/webview/UrlText.h"

#include <atomic>
#include <filesystem>

namespace
{
std::atomic<bool> decipher{false};

// The extension of the last component as written, without its dot; "" when it has none.
std::string extensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

bool isInside(const std::filesystem::path& file, const std::string& root)
{
    const std::string text = file.string();
    // The slash after the root is required: with the root "/srv/page", "/srv/page/a.js" is inside,
    // while "/srv/pages/a.js" and the root itself are not.
    return text.size() > root.size() && text.compare(0, root.size(), root) == 0 && text[root.size()] == '/';
}

bool opens(const _file& file)
{
    FILE* handle = nullptr;
    if (file.fopen_s(&handle, "rb") != 0)
        return false;
    fclose(handle);
    return true;
}
} // namespace

bool is_drm_supported_ext(const std::string& extension)
{
    _astr lower(extension);
    lower.tolower();
    return lower == "js" || lower == "htm" || lower == "html";
}

EncryptURLProtocol::EncryptURLProtocol(const std::string& folder)
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(folder, error);
    root = error ? folder : canonical.string();
    // isInside looks for a slash right after the root, so trailing ones must go.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
}

void EncryptURLProtocol::enableEncryptedFiles()
{
    decipher = true;
}

bool EncryptURLProtocol::encryptedFilesEnabled()
{
    return decipher;
}

std::string EncryptURLProtocol::resolve(const std::string& target, int& status) const
{
    status = 404;
    const auto decoded = vexa::UrlText::decode(vexa::UrlText::pathOfTarget(target));
    if (!decoded)
        return "";
    std::filesystem::path relative;
    // The bound is inclusive, so an empty path or one ending in "/" yields a last empty segment,
    // which is skipped below.
    for (size_t start = 0; start <= decoded->size();)
    {
        size_t end = decoded->find('/', start);
        if (end == std::string::npos)
            end = decoded->size();
        const std::string segment = decoded->substr(start, end - start);
        if (segment == "..")
        {
            status = 403;
            return "";
        }
        if (!segment.empty() && segment != ".")
            relative /= segment;
        start = end + 1;
    }
    std::error_code error;
    // Follows links and fails for a missing file. It has to come before isInside, so that a link
    // leading out of the root is judged by its real place.
    const auto file = std::filesystem::canonical(std::filesystem::path(root) / relative, error);
    if (error || relative.empty())
        return "";
    if (!isInside(file, root))
    {
        status = 403;
        return "";
    }
    if (!std::filesystem::is_regular_file(file, error))
        return "";
    status = 200;
    return file.string();
}

vexa::ServedFile EncryptURLProtocol::startLoading(const std::string& target) const
{
    vexa::ServedFile served;
    const std::string path = resolve(target, served.status);
    if (path.empty())
        return served;
    // Taken from the requested name, so a link is typed by its own extension and not its target's.
    // The decoded value exists, because resolve returns a path only after decoding the same text.
    const std::string extension = extensionOf(*vexa::UrlText::decode(vexa::UrlText::pathOfTarget(target)));
    _drm_file file{_file{_apath{path}}};
    if (!opens(file))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] page file %s cannot be read", path.c_str());
        served.status = 404;
        return served;
    }
    served.mimeType = g_mimemap.mimeTypeForExtension(extension);
    if (encryptedFilesEnabled() && is_drm_supported_ext(extension) && file.is_drm())
    {
        served.body = file.decrypt();
        if (served.body.empty())
        {
            CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] page file %s cannot be deciphered",
                                 path.c_str());
            served.status = 500;
        }
        return served;
    }
    served.body = file.read();
    // An empty body is right for an empty file; it means a failed read only when the file has a
    // size.
    if (served.body.empty() && file.filesize() > 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] page file %s cannot be read whole", path.c_str());
        served.status = 404;
    }
    return served;
}
