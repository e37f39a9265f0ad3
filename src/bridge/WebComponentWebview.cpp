/*
 * Shows a page in a JUCE browser component while the process-wide loopback server supplies its
 * files. create() first has serve() register this view's PageConnection and turn the address into
 * a loopback one, then builds the browser and loads the result. Scripts take another path:
 * evaluateScript() queues them on the server and never touches the browser. The server is shared
 * by the web views, and server() configures it once, before the first page is set.
 */
#include "bridge/WebComponentWebview.h"

#include "bridge/CVWebBrowserComponent.h"
#include "bridge/EncryptURLProtocol.h"
#include "bridge/PageConnection.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/PlatformPaths.h"
#include "platform/webview/LoopbackServer.h"
#include "platform/webview/UrlText.h"

#include <filesystem>
#include <mutex>

namespace
{
// The first web view sets the server up for the process: its files come from the resource
// folder, its reports go to the log.
vexa::LoopbackServer& server()
{
    static std::once_flag once;
    auto& loopback = vexa::LoopbackServer::instance();
    std::call_once(once,
                   [&loopback]
                   {
                       loopback.setReporter(
                           [](const std::string& line)
                           { CVLogWithSrcLocation(__FILE__, __LINE__, "%s", line.c_str()); });
                       // The file handler's lambda shares ownership of this object, which keeps it
                       // alive after the setup returns.
                       auto handler = std::make_shared<EncryptURLProtocol>(getBundlePath());
                       loopback.setFileHandler([handler](const std::string& target)
                                               { return handler->startLoading(target); });
                   });
    return loopback;
}

// The escaped path and query of a file address below the resource folder on the loopback
// origin; "" when the file is elsewhere.
std::string loopbackPath(const std::string& fileAddress)
{
    const std::string rest = fileAddress.substr(std::string("file://").size());
    const auto decoded = vexa::UrlText::decode(vexa::UrlText::pathOfTarget(rest));
    if (!decoded)
        return "";
    std::error_code error;
    // Canonicalising after decoding resolves ".." parts and links, including escaped ones, before
    // the folder comparison.
    const std::string file = std::filesystem::weakly_canonical(*decoded, error).string();
    const std::string root = EncryptURLProtocol(getBundlePath()).rootFolder();
    // The prefix alone is not enough: with the root "/a/web", "/a/web2/x" matches its first six
    // characters but has "2" where "/" is required. The root itself fails the size test.
    if (error || file.size() <= root.size() || file.compare(0, root.size(), root) != 0 ||
        file[root.size()] != '/')
        return "";
    // The query or fragment is cut from the undecoded text, so its escapes reach the page as they
    // were written.
    const size_t query = rest.find_first_of("?#");
    return vexa::UrlText::encodePath(file.substr(root.size())) +
           (query == std::string::npos ? "" : rest.substr(query));
}
} // namespace

IWebview* IWebview::newInstance()
{
    return new WebComponentWebview();
}

WebComponentWebview::WebComponentWebview() = default;

WebComponentWebview::~WebComponentWebview()
{
    if (browser)
    {
        // The page is replaced before the component is deleted.
        browser->goToURL("about:blank");
        delete browser;
    }
    if (connection)
    {
        // The server was given this connection as a shared pointer and it refers to this web view,
        // so it is detached before the object goes away.
        connection->detach();
        vexa::LoopbackServer::instance().clearPage(connection.get());
    }
}

std::string WebComponentWebview::serve(const std::string& address, bool encryptedFiles)
{
    auto& loopback = server();
    if (encryptedFiles)
        EncryptURLProtocol::enableEncryptedFiles();
    // One connection serves the view's whole life; a second create() reuses it.
    if (!connection)
        connection = std::make_shared<PageConnection>(*this);
    loopback.setPage(connection);
    if (address.compare(0, 7, "file://") != 0)
        return address;
    const std::string path = loopbackPath(address);
    if (path.empty())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s is not a page of the resource folder",
                             address.c_str());
        return "about:blank";
    }
    return loopback.addressWithToken(path);
}

void WebComponentWebview::create(juce::Component* parent, const std::string& address, bool encryptedFiles)
{
    const std::string loaded = serve(address, encryptedFiles);
    // On the first call the pointer is null and delete does nothing; later calls replace the
    // browser.
    delete browser;
    browser = new CVWebBrowserComponent(this, false, encryptedFiles);
    if (parent)
    {
        parent->addAndMakeVisible(browser);
        browser->setBounds(0, 0, parent->getWidth(), parent->getHeight());
    }
    // fromUTF8 is needed because juce::String's plain char constructor expects ASCII.
    browser->goToURL(juce::String::fromUTF8(loaded.c_str()));
}

void WebComponentWebview::resize(int width, int height)
{
    if (browser)
        browser->setSize(width, height);
}

std::string WebComponentWebview::evaluateScript(const std::string& script)
{
    vexa::LoopbackServer::instance().queueScript(script);
    // The script is only queued here, so there is no result to return.
    return "";
}

void WebComponentWebview::setDelegte(IWebviewDelegate* delegate)
{
    owner = delegate;
}

void WebComponentWebview::reload()
{
    if (browser)
        browser->refresh();
}

void WebComponentWebview::repaint()
{
    if (browser)
        browser->repaint();
}

IWebviewDelegate* WebComponentWebview::delegate()
{
    return owner;
}
