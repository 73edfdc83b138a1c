#include "tools/dev_mirror/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// A path we may map into the folder: absolute, no "..", no backslash, no NUL.
bool SafePath(const std::string& path)
{
    // Two dots are refused wherever they stand, so a name such as "/a..b" is turned down too.
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos ||
        path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    return true;
}

} // namespace

// Destroying a thread that is still joinable would end the program.
TLoopbackHttpServer::~TLoopbackHttpServer() { Stop(); }

bool TLoopbackHttpServer::Start(uint16_t port)
{
    // A repeated Start must first join the old thread and close its socket, since assigning over a
    // running std::thread terminates.
    Stop();
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0)
        return false;
    // Lets the port be taken again while connections of an earlier run are still winding down.
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // getsockname writes the real port into address, which is how port 0 turns into a usable
    // number in port_.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    // Stop left this true, and Run would end at once if it were not cleared before the thread
    // starts.
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void TLoopbackHttpServer::Stop()
{
    // The order matters: flag, join, then close. Closing first would leave Run polling a
    // descriptor that may already belong to something else.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
}

std::string TLoopbackHttpServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }

void TLoopbackHttpServer::ServeFolder(std::string folder)
{
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

void TLoopbackHttpServer::SetReply(const std::string& path, TReply reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

void TLoopbackHttpServer::ClearReplies()
{
    std::lock_guard lock(mutex_);
    replies_.clear();
}

std::vector<std::string> TLoopbackHttpServer::Requests() const
{
    // Returns a copy, because the thread may append while the caller reads.
    std::lock_guard lock(mutex_);
    return requests_;
}

void TLoopbackHttpServer::Run()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        // The client is closed below however Answer ends, so Answer can simply return.
        Answer(client);
        ::close(client);
    }
}

bool TLoopbackHttpServer::Send(int client, const char* data, size_t size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed
        // connection an error here instead of a signal that ends the process.
        const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Waits up to ms; false when the server stops or the client has gone.
bool TLoopbackHttpServer::WaitWhileConnected(int client, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            // Bytes that still arrive are read and dropped, while 0 or an error means the client
            // has gone.
            char scratch[256];
            if (::recv(client, scratch, sizeof scratch, MSG_DONTWAIT) <= 0)
                return false;
        }
        if (std::chrono::steady_clock::now() >= end)
            return true;
    }
    return false;
}

void TLoopbackHttpServer::Answer(int client)
{
    // The request head, at most 8 KiB, within 2 s.
    std::string head;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192 && !stop_ &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, size_t(n));
    }
    // If time ran out first, this works with what has arrived. With nothing read the path is
    // empty.
    std::istringstream line(head.substr(0, head.find("\r\n")));
    std::string method, path;
    line >> method >> path;

    TReply reply;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so paths answered with 404 are listed too.
        requests_.push_back(path);
        // A set reply wins over a file of the same path and serves any method. It is copied so
        // that it can be sent after the lock is released.
        if (auto r = replies_.find(path); r != replies_.end()) {
            reply = r->second;
            found = true;
        } else if (!folder_.empty() && method == "GET" && SafePath(path)) {
            const std::filesystem::path file = std::filesystem::path(folder_) / path.substr(1);
            std::error_code error;
            if (std::filesystem::is_regular_file(file, error)) {
                std::ifstream in(file, std::ios::binary);
                reply.Body.assign(std::istreambuf_iterator<char>(in), {});
                found = true;
            }
        }
    }
    if (!found)
        reply = TReply{404, "not found\n"};

    // A declared length may differ from the body on purpose, to imitate a broken transfer.
    const int64_t length = reply.DeclaredLength >= 0 ? reply.DeclaredLength : int64_t(reply.Body.size());
    const std::string header = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) +
                               "\r\nContent-Length: " + std::to_string(length) +
                               "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (!Send(client, header.data(), header.size()) || method == "HEAD")
        return;
    if (reply.Stall) {
        Send(client, reply.Body.data(), reply.Body.size() / 2);
        // Holds the connection open until the client leaves, the server stops or a minute has
        // passed.
        WaitWhileConnected(client, 60000);
        return;
    }
    // With a delay, 2500 bytes go out as 1024, 1024 and 452. An empty body without a delay gives a
    // chunk of 0, but then the loop is not entered.
    const size_t chunk = reply.ChunkDelayMs > 0 ? 1024 : reply.Body.size();
    for (size_t at = 0; at < reply.Body.size(); at += chunk) {
        if (!Send(client, reply.Body.data() + at, std::min(chunk, reply.Body.size() - at)))
            return;
        if (reply.ChunkDelayMs > 0 && !WaitWhileConnected(client, reply.ChunkDelayMs))
            return;
    }
}
