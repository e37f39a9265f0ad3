#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// A loopback HTTP or HTTPS server (the test certificate) on a free port, serving from its own
// thread until destroyed. Routes are added before `start`.
class TestHttpServer
{
public:
    explicit TestHttpServer(bool tls);
    ~TestHttpServer();

    httplib::Server& routes() { return *server; }
    void start();
    // The address of `path` ("/a") at this server.
    std::string url(const std::string& path) const;
    // Requests that reached the server.
    int requests() const { return seen.load(); }

private:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::string scheme;
    int port = 0;
    std::atomic<int> seen{0};
};

// A socket that accepts connections into its backlog and never answers.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    std::string url() const;

private:
    int socket = -1;
    int port = 0;
};
