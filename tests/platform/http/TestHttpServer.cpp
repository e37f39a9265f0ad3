/*
 * Implements the two loopback servers: one answers through httplib on its own thread, the other
 * only listens. Both take a port chosen by the system and build their URLs from it.
 */
#include "TestHttpServer.h"

#include "TestCertificate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

TestHttpServer::TestHttpServer(bool tls) : scheme(tls ? "https" : "http")
{
    if (tls)
    {
        const auto& cert = TestCertificate::get();
        server = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
    }
    else
        server = std::make_unique<httplib::Server>();
    server->set_pre_routing_handler(
        [this](const httplib::Request&, httplib::Response&)
        {
            // Runs ahead of routing, so paths without a route count too; `Unhandled` then lets the
            // normal routing continue.
            ++seen;
            return httplib::Server::HandlerResponse::Unhandled;
        });
}

TestHttpServer::~TestHttpServer()
{
    // `stop` makes the listening call return, which lets the join finish. The thread uses
    // `server`, so it must end before the members are destroyed.
    server->stop();
    if (thread.joinable())
        thread.join();
}

void TestHttpServer::start()
{
    // Binding on the calling thread makes the port known before `url` is used and lets a failure
    // reach the caller.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("cannot bind the test server");
    thread = std::thread([this] { server->listen_after_bind(); });
    // Stopping a server whose loop has not started yet would leave the loop running.
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestHttpServer::url(const std::string& path) const
{
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
}

SilentServer::SilentServer() : socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero so that the system picks one; `getsockname` then reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(socket, 8) != 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot open the silent server");
    port = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    ::close(socket);
}

std::string SilentServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}
