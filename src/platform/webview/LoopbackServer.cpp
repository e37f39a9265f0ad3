/*
 * Serves a page and its bridge on a loopback port through cpp-httplib. The constructor binds the
 * port, registers the handlers and returns once the listening thread runs. Each request first
 * passes Routes::refusal in the pre-routing handler, and what passes goes to the file handler, the
 * attached page or the event stream. Scripts queued by other threads wait in a queue that the
 * newest stream empties. The file handler, page and reporter are copied out under the mutex and
 * called after it is released, so they may block or call back into the server.
 */
#include "platform/webview/LoopbackServer.h"

#include "platform/webview/PageShim.h"
#include "platform/webview/UrlText.h"

#include <httplib.h>
#include <sys/random.h>

#include <iostream>
#include <stdexcept>

namespace vexa
{
namespace
{
// Enough for the page's files, a held event stream and several bridge calls waiting at once.
constexpr size_t serverThreads = 32;
// Presets and images travel as command parameters.
constexpr size_t largestBody = size_t{64} << 20;
// How long one step of an event stream waits for a script before it checks its state again.
constexpr auto streamPoll = std::chrono::milliseconds(200);
// 75 polls of 200 ms make the 15 s; changing either constant moves the interval.
constexpr int keepAlivePolls = 75; // a comment line every 15 s keeps idle proxies and timers quiet

// Sixteen random bytes as 32 hex digits, a byte 0xA7 giving "a7". Without random bytes it throws,
// so no server starts with a guessable token.
std::string randomToken()
{
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes)
    {
        // getrandom may deliver fewer bytes than asked for, so the loop goes on from where it
        // stopped.
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0)
            throw std::runtime_error("no random bytes for the bridge token");
        filled += static_cast<size_t>(got);
    }
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes)
        text += {digits[c >> 4], digits[c & 15]};
    return text;
}

// Looks at every common position instead of stopping at the first difference, so the time taken
// doesn't tell how much of a guessed token was right. A missing header or cookie arrives as an
// empty string and fails on the length.
bool sameText(const std::string& a, const std::string& b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// In "a=1; vexa-token-5000=ff" the first piece doesn't match; the second starts at 5, its name and
// "=" take 16 characters, and "ff" is returned. The "=" is part of the comparison so that a longer
// name with the same beginning doesn't match. The first match wins, and none gives "".
std::string cookieValue(const std::string& cookies, const std::string& name)
{
    for (size_t start = 0; start < cookies.size();)
    {
        size_t end = cookies.find(';', start);
        if (end == std::string::npos)
            end = cookies.size();
        size_t first = cookies.find_first_not_of(' ', start);
        if (first < end && cookies.compare(first, name.size() + 1, name + "=") == 0)
            return cookies.substr(first + name.size() + 1, end - first - name.size() - 1);
        start = end + 1;
    }
    return "";
}

// The script as a JSON string, the event stream's data: one line whatever the script holds.
std::string jsonString(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string json = "\"";
    for (char byte : text)
    {
        const auto c = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\')
            json += {'\\', byte};
        else if (c < 0x20)
            json += {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 15]};
        else
            json += byte;
    }
    return json + "\"";
}

// These paths take a POST with the token in a header. The event stream isn't among them: it is a
// GET, admitted by cookie or query like the files.
bool isBridgeCall(const std::string& path)
{
    return path == PageShim::commandPath || path == PageShim::logPath || path == PageShim::loadedPath;
}
} // namespace

// The request checks and the handlers, on the server's threads.
class LoopbackServer::Routes
{
public:
    explicit Routes(LoopbackServer& owningServer) : owner(owningServer) {}

    // Empty when the request may pass, else why not (never the token).
    std::string refusal(const httplib::Request& request) const
    {
        if (request.get_header_value("Host") != "127.0.0.1:" + std::to_string(owner.boundPort))
            return "foreign host";
        // Browsers leave Origin out of ordinary page loads, so a missing one passes and the token
        // decides.
        if (request.has_header("Origin") && request.get_header_value("Origin") != owner.ownOrigin)
            return "foreign origin";
        // "none" is a load the user started, such as a typed address. Clients that don't send this
        // header get past this check.
        const std::string site = request.get_header_value("Sec-Fetch-Site");
        if (!site.empty() && site != "same-origin" && site != "none")
            return "request from another site";
        // With the preflight refused, a browser won't let another origin's script send the token
        // header.
        if (request.method == "OPTIONS")
            return "preflight";
        const std::string path = UrlText::pathOfTarget(request.target);
        // A cookie isn't enough for a bridge call, because a browser attaches cookies by itself
        // but not this header.
        if (isBridgeCall(path))
            return request.method == "POST" &&
                           sameText(request.get_header_value(PageShim::tokenHeader), owner.token)
                       ? ""
                       : "bridge call without its token";
        if (request.method != "GET")
            return "method";
        // The first load brings the token in its query; later requests rely on the cookie that
        // file() set in answer.
        const bool admitted =
            sameText(cookieValue(request.get_header_value("Cookie"), cookieName()), owner.token) ||
            sameText(UrlText::queryValue(request.target, tokenItem), owner.token);
        return admitted ? "" : "no token";
    }

    void file(const httplib::Request& request, httplib::Response& response) const
    {
        FileHandler handler;
        {
            // The lock covers the copy alone, so a slow handler holds up neither other requests
            // nor the setters.
            std::lock_guard<std::mutex> lock(owner.mutex);
            handler = owner.fileHandler;
        }
        ServedFile served = handler ? handler(request.target) : ServedFile{};
        response.status = served.status;
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        // The first page address carries the token: no other site may see it as a referrer.
        response.set_header("Referrer-Policy", "no-referrer");
        // Set before the status check, so a first address that leads to an error still earns the
        // cookie.
        if (sameText(UrlText::queryValue(request.target, tokenItem), owner.token))
            response.set_header("Set-Cookie",
                                cookieName() + "=" + owner.token + "; Path=/; HttpOnly; SameSite=Strict");
        if (served.status != 200)
            return;
        // The type must be exactly "text/html"; with a charset appended, the page would go out
        // without its bridge script.
        if (served.mimeType == "text/html")
            served.body = PageShim::insertInto(served.body, owner.token);
        response.set_content(served.body, served.mimeType);
    }

    void command(const httplib::Request& request, httplib::Response& response) const
    {
        // The name travels percent-escaped in a header and the parameter as the raw body. A name
        // that can't be decoded becomes "".
        const auto name = UrlText::decode(request.get_header_value(PageShim::commandHeader)).value_or("");
        // This copy keeps the page alive while the command blocks, even if clearPage detaches it
        // meanwhile.
        const auto attached = owner.currentPage();
        const std::string result = attached ? attached->nativeCommand(name, request.body) : "null\n";
        response.set_header("Cache-Control", "no-store");
        response.set_content(result, "text/plain; charset=utf-8");
    }

    void log(const httplib::Request& request, httplib::Response& response) const
    {
        if (const auto attached = owner.currentPage())
            attached->log(request.body);
        response.status = 204;
    }

    void loaded(const httplib::Request& request, httplib::Response& response) const
    {
        // The page reports its full address, so the token is cut out before the address leaves the
        // server.
        if (const auto attached = owner.currentPage())
            attached->pageLoaded(UrlText::withoutQueryItem(request.body, tokenItem));
        response.status = 204;
    }

    void events(const httplib::Request&, httplib::Response& response) const
    {
        // A new stream (a reloaded page) ends the one before it.
        const unsigned generation = ++owner.streamGeneration;
        // Comes after the new generation is set: an older stream woken from its wait then finds
        // the number changed and ends.
        owner.scripts.wake();
        // Balanced by the release callback below, which httplib runs when the stream is over,
        // whether or not it succeeded.
        ++owner.listeners;
        response.set_header("Cache-Control", "no-store");
        // The provider runs again and again after this method has returned, so the count of empty
        // polls lives on the heap, shared by the copies of the lambda.
        auto idle = std::make_shared<int>(0);
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, generation, idle](size_t, httplib::DataSink& sink)
            { return stream(generation, *idle, sink); },
            [this](bool) { --owner.listeners; });
    }

private:
    LoopbackServer& owner;

    std::string cookieName() const { return std::string(tokenItem) + "-" + std::to_string(owner.boundPort); }

    // One step of an event stream: false ends it.
    bool stream(unsigned generation, int& idle, httplib::DataSink& sink) const
    {
        // Checked before a script is taken, so a stream already replaced leaves the queue to its
        // successor.
        if (owner.stopping || owner.streamGeneration != generation)
            return false;
        auto script = owner.scripts.pop(streamPoll);
        if (!script)
        {
            // The first 74 empty polls just check that the client is still there; the 75th writes
            // a line.
            if (++idle < keepAlivePolls)
                return sink.is_writable();
            idle = 0;
            // In an event stream a line that starts with a colon is a comment, which the browser
            // ignores.
            static const std::string comment = ":\n\n";
            return sink.write(comment.data(), comment.size());
        }
        idle = 0;
        const std::string event = "data: " + jsonString(*script) + "\n\n";
        if (sink.write(event.data(), event.size()))
            return true;
        // Back to the front, so the next stream delivers this script first and the order holds.
        owner.scripts.pushFront(std::move(*script));
        return false;
    }
};

LoopbackServer::LoopbackServer() : server(std::make_unique<httplib::Server>()), token(randomToken())
{
    // httplib takes ownership of the pool. An open event stream or a blocked command occupies one
    // of its threads throughout.
    server->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    server->set_payload_max_length(largestBody);
    server->set_tcp_nodelay(true);
    // Binding comes before serving because the Host check, the origin and the cookie name all need
    // the port.
    boundPort = server->bind_to_any_port("127.0.0.1");
    if (boundPort <= 0)
        throw std::runtime_error("the page bridge cannot bind a loopback port");
    ownOrigin = "http://127.0.0.1:" + std::to_string(boundPort);

    auto routes = std::make_shared<Routes>(*this);
    // Handled ends the request here, so a refused one reaches no route. The report names the path
    // without its query, where the token may stand.
    server->set_pre_routing_handler(
        [this, routes](const httplib::Request& request, httplib::Response& response)
        {
            const std::string why = routes->refusal(request);
            if (why.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            report("[ERROR] bridge refused " + request.method + " " + UrlText::pathOfTarget(request.target) +
                   ": " + why);
            response.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        });
    using Handler = httplib::Server::Handler;
    // Wraps a Routes method as an httplib handler. Each wrapper shares ownership of the one Routes
    // object, which therefore lives as long as the handlers do.
    const auto route = [routes](void (Routes::*member)(const httplib::Request&, httplib::Response&) const)
    {
        return Handler([routes, member](const auto& request, auto& response)
                       { (*routes.*member)(request, response); });
    };
    server->Post(PageShim::commandPath, route(&Routes::command));
    server->Post(PageShim::logPath, route(&Routes::log));
    server->Post(PageShim::loadedPath, route(&Routes::loaded));
    server->Get(PageShim::eventsPath, route(&Routes::events));
    // Has to be registered last: httplib tries the patterns in order, and this one also matches
    // the event path.
    server->Get(".*", route(&Routes::file));
    // Ends the wait below if listening fails at once, since is_running() would then never turn
    // true.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread = std::thread(
        [this, ended]
        {
            server->listen_after_bind();
            *ended = true;
        });
    // A server stopped before it listens would listen for ever.
    while (!server->is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set before the wake, so a stream that wakes up sees it and ends. The join then waits
// for requests still running, so a blocked command delays destruction.
LoopbackServer::~LoopbackServer()
{
    stopping = true;
    scripts.wake();
    server->stop();
    thread.join();
}

// Concurrent first callers wait for a single construction. If that throws, the next call tries
// again.
LoopbackServer& LoopbackServer::instance()
{
    // Never destroyed: a bridge call may still wait on a server thread when the process ends.
    static LoopbackServer* const process = new LoopbackServer();
    return *process;
}

std::string LoopbackServer::addressWithToken(const std::string& escapedPath) const
{
    // "/a" gets "?vexa-token=..." while "/a?x=1" gets "&vexa-token=...".
    const char separator = escapedPath.find('?') == std::string::npos ? '?' : '&';
    return ownOrigin + escapedPath + separator + tokenItem + "=" + token;
}

bool LoopbackServer::isOwnAddress(const std::string& address) const
{
    // The slash is compared too, so that with port 5000 an address on port 50001 isn't taken for
    // this server's.
    return address.compare(0, ownOrigin.size() + 1, ownOrigin + "/") == 0 || address == ownOrigin;
}

void LoopbackServer::setFileHandler(FileHandler handler)
{
    // Requests that already copied the former handler finish with it.
    std::lock_guard<std::mutex> lock(mutex);
    fileHandler = std::move(handler);
}

void LoopbackServer::setPage(std::shared_ptr<LoopbackPage> newPage)
{
    std::lock_guard<std::mutex> lock(mutex);
    page = std::move(newPage);
}

void LoopbackServer::clearPage(const LoopbackPage* old)
{
    // The comparison lets an old page detach itself late without removing the one that has
    // replaced it.
    std::lock_guard<std::mutex> lock(mutex);
    if (page.get() == old)
        page.reset();
}

void LoopbackServer::setReporter(Reporter newReporter)
{
    std::lock_guard<std::mutex> lock(mutex);
    reporter = std::move(newReporter);
}

void LoopbackServer::queueScript(std::string script)
{
    // A result above zero is taken to mean that the full queue gave up scripts to make room.
    if (scripts.push(std::move(script)) > 0)
        report("[ERROR] page bridge: no page took the queued scripts; dropped the oldest of " +
               std::to_string(scriptCapacity));
}

// Takes the mutex, so it must not be called with it held. Server threads and queueing threads may
// report at the same moment, so a reporter has to cope with concurrent calls.
void LoopbackServer::report(const std::string& line) const
{
    Reporter current;
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = reporter;
    }
    if (current)
        current(line);
    else
        std::cerr << line << std::endl;
}

std::shared_ptr<LoopbackPage> LoopbackServer::currentPage() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return page;
}
} // namespace vexa
