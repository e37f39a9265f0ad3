/*
 * Opens, sizes and reads the file at this path; read() combines the other two and gives all the
 * bytes or none.
 */
#include "model/_file.h"

#include <new>
#include <sys/stat.h>

int _file::fopen_s(FILE** out, const _astr& mode) const
{
    if (out == nullptr)
        return 1;
    *out = std::fopen(c_str(), mode.c_str());
    return *out != nullptr ? 0 : 1;
}

uint64_t _file::filesize() const
{
    struct stat info;
    // Directories and devices also count as size 0.
    if (::stat(c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

_astr _file::read() const
{
    FILE* file = nullptr;
    if (fopen_s(&file, "rb") != 0)
        return _astr();
    _astr data;
    try
    {
        data.resize(static_cast<size_t>(filesize()));
    }
    catch (const std::bad_alloc&)
    {
        // The catch returns early, so the handle must be closed here too.
        std::fclose(file);
        return _astr();
    }
    // A file that shrank since it was sized reads short and gives "".
    const bool whole = std::fread(data.data(), 1, data.size(), file) == data.size();
    std::fclose(file);
    return whole ? data : _astr();
}
