/*
 * Runs one libcurl transfer that streams the body into a file, then sorts the result into an
 * outcome. Download checks the address, opens the file and hands curl a TTransferState, which
 * WriteBody and Progress reach through their user pointers. A callback can only make curl stop
 * with a general error, so the real cause is left in that state or in cancel_, and Download reads
 * it once curl_easy_perform has returned.
 */
#include "platform/HttpTransfer.h"

#include <curl/curl.h>

#include <QUrl>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TTransferState {
    std::FILE* file = nullptr;
    int64_t written = 0;
    int64_t maxBytes = -1;
    bool tooLarge = false;
    bool writeFailed = false;
    const THttpTransfer::TProgress* progress = nullptr;
    std::atomic<bool>* cancel = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& s = *static_cast<TTransferState*>(user);
    const size_t n = size * count;
    // The block that would cross the limit is refused whole: with maxBytes 1000 and 900 written, a
    // block of 200 leaves 900 bytes in the file.
    if (s.maxBytes >= 0 && s.written + int64_t(n) > s.maxBytes) {
        s.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    if (std::fwrite(data, 1, n, s.file) != n) {
        s.writeFailed = true;
        return 0;
    }
    s.written += int64_t(n);
    return n;
}

int Progress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto& s = *static_cast<TTransferState*>(user);
    // The callback runs before the flag is read, so a Cancel() made inside it takes effect in this
    // same call.
    if (s.progress && *s.progress)
        (*s.progress)(int64_t(done), int64_t(total));
    return s.cancel->load() ? 1 : 0;
}

struct TCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool IsFetchableAddress(const std::string& url, bool allowPlainHttp)
{
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty())
        return false;
    const QString scheme = u.scheme().toLower();
    return scheme == "https" || (allowPlainHttp && scheme == "http");
}

THttpResult THttpTransfer::Download(const std::string& url, const std::string& file, const THttpLimits& limits,
                                    const TProgress& progress)
{
    THttpResult result;
    // Cleared at the start, so a Cancel() made before Download does not carry over into it.
    cancel_ = false;
    if (!IsFetchableAddress(url, limits.AllowPlainHttp)) {
        result.Outcome = THttpOutcome::Refused;
        result.Message = "not an address to fetch: " + url;
        return result;
    }
    InitCurlOnce();
    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    // Opened only after the address check: a refused address leaves an existing file alone, while
    // any later failure has already truncated it.
    std::unique_ptr<std::FILE, TFileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!curl || !out) {
        result.Message = "cannot write " + file;
        return result;
    }
    TTransferState state;
    state.file = out.get();
    state.maxBytes = limits.MaxBytes;
    state.progress = &progress;
    state.cancel = &cancel_;

    const char* protocols = limits.AllowPlainHttp ? "http,https" : "https";
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.ConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.LowSpeedBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.LowSpeedSeconds);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    // Curl leaves its progress callback uncalled by default, and then Cancel() would have no
    // effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
    if (limits.MaxBytes >= 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    running_ = true;
    const CURLcode code = curl_easy_perform(c);
    running_ = false;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.Status);
    // The end of the body may still sit in the stdio buffer, so a full disk can show up only here.
    if (std::fflush(out.get()) != 0)
        state.writeFailed = true;
    result.Bytes = state.written;
    result.Message = error[0] ? error : curl_easy_strerror(code);

    // Causes noted by the callbacks are tested before curl's general codes, because a refused
    // block looks like a plain write error to curl. A cancel wins even over a finished transfer. A
    // timeout is a connect error only while no status has arrived; a stall after a 200 is Failed.
    if (cancel_ || code == CURLE_ABORTED_BY_CALLBACK)
        result.Outcome = THttpOutcome::Cancelled;
    else if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.Outcome = THttpOutcome::TooLarge;
    else if (state.writeFailed) {
        result.Outcome = THttpOutcome::Failed;
        result.Message = "cannot write " + file;
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
               (code == CURLE_OPERATION_TIMEDOUT && result.Status == 0))
        result.Outcome = THttpOutcome::ConnectError;
    else if (code != CURLE_OK)
        result.Outcome = THttpOutcome::Failed;
    else if (result.Status == 404 || result.Status == 410)
        result.Outcome = THttpOutcome::NotFound;
    else if (result.Status >= 400)
        result.Outcome = THttpOutcome::Failed;
    else
        result.Outcome = THttpOutcome::Done;
    // Curl returns CURLE_OK for a 404 here, so its own text would not name the reason.
    if (result.Outcome != THttpOutcome::Done && result.Status >= 400)
        result.Message = "HTTP status " + std::to_string(result.Status);
    return result;
}
