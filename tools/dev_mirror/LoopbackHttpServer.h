#pragma once
// A small HTTP server on 127.0.0.1 for the development mirror and the download
// tests: serves the files of one folder, and answers given paths with given
// replies (a status, a body, a wrong length, a stall, a slow trickle). One
// connection at a time on its own thread, each answered with
// "Connection: close". Nothing outside the folder is ever served.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLoopbackHttpServer {
public:
    struct TReply {
        int Status = 200;
        std::string Body;
        int64_t DeclaredLength = -1;  // Content-Length to announce; -1: the body's
        bool Stall = false;           // send the headers and half the body, then nothing
        int ChunkDelayMs = 0;         // send the body 1 KiB at a time with this pause
    };

    TLoopbackHttpServer() = default;
    ~TLoopbackHttpServer();
    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

    // port 0: any free port. False when the port cannot be had.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseAddress() const;

    // Files below folder answer the paths below "/".
    void ServeFolder(std::string folder);
    void SetReply(const std::string& path, TReply reply);
    void ClearReplies();
    // The paths asked for, in order.
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Answer(int client);
    bool Send(int client, const char* data, size_t size);
    bool WaitWhileConnected(int client, int ms);

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string folder_;
    std::map<std::string, TReply> replies_;
    std::vector<std::string> requests_;
};
