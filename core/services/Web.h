#pragma once
// Tile downloads: the mirror list fetched from the maker's web server once per
// run, a mirror picked at random, and each tile file fetched with its exact size
// checked, progress in the drawing's progress window, a retry question when it
// fails and the user's Cancel. Also the maker's home page.
//
// Downloaded data is outside input: only http(s) addresses without user info,
// query or fragment are taken from the mirror list, the local file name is our
// own, a transfer goes to a temporary file that takes the final name only when
// its size is right, and stalled or endless transfers are ended.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpTransfer.h"

struct TWebSettings {
    // The maker's web server, ending in a slash: the mirror list is
    // "Data/OL20/Path.txt" below it, the home page "<language>/index.html".
    std::string MakerHost = "https://www.ormelind.example/";
    bool AllowPlainHttp = false;  // http addresses (a mirror on the local network, tests)
    long ConnectTimeoutSeconds = 20;
    long LowSpeedSeconds = 30;    // less than a byte a second for so long ends a transfer
};

constexpr int64_t kMaxMirrorListBytes = 64 * 1024;
constexpr int32_t kMaxMirrorListLines = 1000;
constexpr size_t kMaxMirrorLineLength = 2048;

// The base addresses of a mirror list: the first kMaxMirrorListLines lines,
// each without its two-character prefix, trailing slashes removed; lines that
// are not an https (or, when allowed, http) address with a host and without
// user info, query, fragment or "..", or are longer than kMaxMirrorLineLength,
// are dropped.
std::vector<std::string> ParseMirrorList(std::string_view text, bool allowPlainHttp);

class TWeb {
public:
    TWebSettings Settings;

    uint8_t Failed = 0;        // the current transfer failed
    uint8_t GivenUp = 0;       // Cancel, or a refused retry
    uint8_t ShowProgress = 0;  // progress goes to the progress window
    uint8_t Transferring = 0;  // a transfer is running

    // root: the download folder; folder: "Topo/" or "Veg/"; name with extension.
    bool DownloadGeoFile(const std::string& root, const std::string& folder, int32_t size,
                         const std::string& mirrorListFile, const std::string& name);
    bool EnsureMirrorList(const std::string& mirrorListFile);
    // Empty when the list has no usable line.
    std::string PickMirror(const std::string& mirrorListFile);
    // size -1: no size check (the mirror list, cut at kMaxMirrorListBytes).
    bool DownloadWithRetry(const std::string& url, const std::string& targetFolder, int32_t size,
                           const std::string& localFile);
    bool Download(const std::string& url, const std::string& targetFolder, int32_t size,
                  const std::string& localFile)
    {
        return DownloadWithRetry(url, targetFolder, size, localFile);
    }
    static int64_t GetFileSize(const std::string& file);
    // The progress window's Cancel.
    void CancelDownload();
    bool AskRetry();

    std::string MirrorListURL() const;
    std::string GetHomePageURL() const;
    void OpenHomePage();
    // Opens an address in the desktop's browser; tests replace it.
    std::function<void(const std::string&)> OpenURL;

    TWeb();

private:
    THttpTransfer transfer_;
};

// The program's downloader, living until the program ends.
TWeb& Web();

namespace platform { class IniFile; }
// Section "Internet" of the program's INI file: "Host" (the maker's web server)
// and "AllowHttp" (take http addresses too); absent keys keep the defaults.
void ReadWebSettings(const platform::IniFile& ini, TWebSettings& settings);
