/*
 * Puts preset text into a uniquely named file that lives as long as the object: the constructor
 * picks the path and writes, the destructor unlinks.
 */
#include "bridge/TemporaryPresetFile.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TemporaryPresetFile::TemporaryPresetFile(const std::string& text)
{
    const std::string folder = ProductHelper::systemTempPath();
    // Without a folder the path stays empty, which also tells the destructor that there is nothing
    // to unlink.
    if (folder.empty())
        return;
    filePath = ProductHelper::pathConcat(folder, juce::Uuid().toString().toStdString());
    made = write(text.substr(0, text.find('\0')));
    if (!made)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] temporary preset file %s not written",
                             filePath.c_str());
}

TemporaryPresetFile::~TemporaryPresetFile()
{
    if (!filePath.empty())
        ::unlink(filePath.c_str());
}

bool TemporaryPresetFile::write(const std::string& text)
{
    // O_EXCL makes open fail if the name already exists, so neither an existing file nor a link is
    // written through.
    const int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal arrived before any byte was written, so the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // close comes first in the condition so the descriptor is released after a short write too.
    return ::close(fd) == 0 && done == text.size();
}
