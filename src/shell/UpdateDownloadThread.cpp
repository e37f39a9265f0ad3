/*
 * Downloads an installer on its own thread, moves it to the user's documents folder, checks it
 * there and opens it. run fetches into the temporary path and calls install only after a complete
 * fetch; install stops at the first step that fails and leaves the reason in error.
 */
#include "shell/UpdateDownloadThread.h"

#include "model/PlatformPaths.h"
#include "platform/webview/OpenInBrowser.h"
#include "shell/InstallerCheck.h"

namespace
{
// The URL's last segment, taken only as a plain file name.
std::string installerName(const std::string& url)
{
    const auto slash = url.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string name = url.substr(slash + 1);
    // A URL ending in a slash gives an empty name too, which install rejects.
    return name == "." || name == ".." ? std::string() : name;
}
} // namespace

UpdateDownloadThread::UpdateDownloadThread(std::string urlIn, std::string temporaryPathIn)
    : juce::Thread("UpdateDownloadThread"), opener(&vexa::OpenInBrowser::open), url(std::move(urlIn)),
      temporaryPath(std::move(temporaryPathIn))
{
    client.stallSeconds = 30;
}

UpdateDownloadThread::~UpdateDownloadThread()
{
    // Cancelling comes first because stopThread(-1) waits without limit, and the thread may still
    // be inside the transfer.
    client.cancelled = true;
    signalThreadShouldExit();
    stopThread(-1);
}

void UpdateDownloadThread::run()
{
    std::string target = temporaryPath;
    if (!client.get(url, target, error, true))
        return;
    install();
    // After a successful move nothing is left at this path; after a failed one this removes the
    // download.
    juce::File(temporaryPath).deleteFile();
}

void UpdateDownloadThread::install()
{
    const std::string name = installerName(url);
    if (name.empty())
    {
        error = "the download URL names no file";
        return;
    }
    const juce::File target(juce::String::fromUTF8((getUserDocumentsPath() + "/" + name).c_str()));
    destination = target.getFullPathName().toStdString();
    moved = juce::File(temporaryPath).moveFileTo(target);
    if (!moved)
    {
        error = "the installer could not be moved to " + destination;
        return;
    }
    // The opener runs only when the moved file matches expectedSha256, so opened stays unchanged
    // on a mismatch.
    if (installerMatches(destination, expectedSha256, error))
        opened = opener && opener(destination);
}
