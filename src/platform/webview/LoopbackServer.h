#pragma once

#include "platform/webview/LoopbackPage.h"
#include "platform/webview/ScriptQueue.h"
#include "platform/webview/ServedFile.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

namespace vexa
{
// The web server the page is served from and talks to the native side through: on 127.0.0.1
// only, on a port the system picks, with a random 128-bit token per server. Every request must
// carry the token (the page's first address in its query, answered with a strict cookie; bridge
// calls in a header), the Host "127.0.0.1:<port>" and no foreign Origin; others get 403 and
// reach nothing. The token is never logged.
//
// GET answers the page's files through the file handler and puts the bridge script first into
// every HTML page (PageShim); the bridge calls go to the attached page; scripts queued from any
// thread reach the page, in order, over one event stream.
class LoopbackServer
{
public:
    using FileHandler = std::function<ServedFile(const std::string& target)>;
    using Reporter = std::function<void(const std::string& line)>;

    // Scripts kept while no page listens; more drop the oldest.
    static constexpr size_t scriptCapacity = 1024;
    // The name of the token's query item.
    static constexpr const char* tokenItem = "vexa-token";

    // Binds and starts serving; throws std::runtime_error when no port can be bound.
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The process's server, started on first use and kept to the end of the process.
    static LoopbackServer& instance();

    int port() const { return boundPort; }
    // "http://127.0.0.1:<port>".
    const std::string& origin() const { return ownOrigin; }
    // The origin, the escaped path (from "/") and the token in the query: the page's first address.
    std::string addressWithToken(const std::string& escapedPath) const;
    // True for an address on this server's origin.
    bool isOwnAddress(const std::string& address) const;

    // The handler of every GET that is not the bridge's (a server thread; the target as sent,
    // escaped, with its query).
    void setFileHandler(FileHandler handler);
    // The page the bridge calls reach; null answers every command with "null\n".
    void setPage(std::shared_ptr<LoopbackPage> page);
    // Detaches `page` when it is the one attached.
    void clearPage(const LoopbackPage* page);
    // Where refusals and dropped scripts are reported (default: standard error).
    void setReporter(Reporter reporter);

    // Any thread; never waits. Scripts reach the page in the order queued.
    void queueScript(std::string script);
    // Whether a page is listening to the event stream now.
    bool pageListening() const { return listeners.load() > 0; }

private:
    class Routes;

    std::unique_ptr<httplib::Server> server;
    int boundPort = 0;
    std::string token;
    std::string ownOrigin;
    ScriptQueue scripts{scriptCapacity};
    std::atomic<int> listeners{0};
    std::atomic<unsigned> streamGeneration{0};
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex; // guards the three below
    FileHandler fileHandler;
    std::shared_ptr<LoopbackPage> page;
    Reporter reporter;

    std::thread thread;

    void report(const std::string& line) const;
    std::shared_ptr<LoopbackPage> currentPage() const;
};
} // namespace vexa
