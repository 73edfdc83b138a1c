#pragma once
// One HTTP or HTTPS download into a local file, run synchronously on the calling
// thread. The progress callback is called while the transfer runs (the caller
// keeps its windows alive there) and may cancel it. Limits guard against a
// server that sends too much, never answers or stalls midway; only http and
// https are spoken, on redirects too.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct THttpLimits {
    int64_t MaxBytes = -1;           // the body is cut after this many bytes; -1: no limit
    long ConnectTimeoutSeconds = 20; // to reach the server
    long LowSpeedBytesPerSecond = 1; // slower than this for LowSpeedSeconds ends the transfer
    long LowSpeedSeconds = 30;
    bool AllowPlainHttp = false;     // https only unless set
};

enum class THttpOutcome {
    Done,         // the whole body is in the file
    NotFound,     // the server has no such file (404, 410)
    ConnectError, // no connection (name, refused, connect timeout)
    Failed,       // any other error: a status of 400 or more, a broken or stalled transfer
    Cancelled,    // Cancel() was called
    TooLarge,     // the body was longer than MaxBytes
    Refused,      // the address is not one this transfer may fetch
};

struct THttpResult {
    THttpOutcome Outcome = THttpOutcome::Failed;
    long Status = 0;       // the HTTP status, when there was an answer
    int64_t Bytes = 0;     // body bytes written
    std::string Message;   // why it failed, for logs and tests
};

class THttpTransfer {
public:
    // bytes so far, total bytes (0 while unknown)
    using TProgress = std::function<void(int64_t done, int64_t total)>;

    // Downloads url into file (created or truncated). A failed transfer leaves
    // what arrived in the file; the caller decides whether to keep it.
    THttpResult Download(const std::string& url, const std::string& file, const THttpLimits& limits,
                         const TProgress& progress = {});
    // Stops the running transfer at its next progress call; safe to call from
    // the progress callback or from anything it runs.
    void Cancel() { cancel_ = true; }
    bool Running() const { return running_; }

private:
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};

// Whether the address is an http (when allowed) or https address with a host,
// without user info. Used before every transfer.
bool IsFetchableAddress(const std::string& url, bool allowPlainHttp);
