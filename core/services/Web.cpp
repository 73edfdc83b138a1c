/*
 * Fetches tile files from a mirror and keeps the result only when it is complete. DownloadGeoFile
 * first makes sure a mirror list is on disk, picks one entry and passes the address to
 * DownloadWithRetry, which also fetches the list itself. The flags Failed, GivenUp and
 * Transferring are shared between that loop and CancelDownload, which can run in the middle of a
 * transfer because the progress callback processes window events. Settings must be filled before
 * the first download, since addresses and limits are read from them at each call.
 */
#include "core/services/Web.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/services/GeoDataDialogs.h"
#include "core/services/ProgressWindow.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "core/settings/ProgramRandom.h"
#include "platform/IniFile.h"

namespace {

std::string Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

bool ContainsNoCase(const std::string& s, std::string_view part)
{
    return std::search(s.begin(), s.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != s.end();
}

bool AcceptableMirror(const std::string& base, bool allowPlainHttp)
{
    if (base.empty() || base.size() > kMaxMirrorLineLength)
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // dropped as if they were control characters.
    for (const char c : base)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7F)
            return false;
    // The percent forms of dot, slash and backslash are searched for in either letter case,
    // because the plain tests do not see them.
    if (base.find("..") != std::string::npos || ContainsNoCase(base, "%2e") || ContainsNoCase(base, "%2f") ||
        ContainsNoCase(base, "%5c"))
        return false;
    if (base.find('?') != std::string::npos || base.find('#') != std::string::npos ||
        base.find('@') != std::string::npos)
        return false;
    return IsFetchableAddress(base, allowPlainHttp);
}

} // namespace

std::vector<std::string> ParseMirrorList(std::string_view text, bool allowPlainHttp)
{
    std::vector<std::string> mirrors;
    int32_t lines = 0;
    // Dropped lines count towards the limit as well, so a long list of unusable lines also ends
    // the loop.
    while (!text.empty() && lines < kMaxMirrorListLines) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lines;
        // The 2 extra characters are the prefix, still present here. AcceptableMirror applies the
        // exact length limit after trimming.
        if (line.size() > kMaxMirrorLineLength + 2 || line.size() <= 2)
            continue;
        std::string base = Trimmed(line.substr(2));
        // DownloadGeoFile adds its own slash, so a line ending in "/geo//" and a carriage return
        // is stored ending in "/geo".
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        if (AcceptableMirror(base, allowPlainHttp))
            mirrors.push_back(std::move(base));
    }
    return mirrors;
}

TWeb::TWeb()
{
    OpenURL = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
}

bool TWeb::DownloadGeoFile(const std::string& root, const std::string& folder, int32_t size,
                           const std::string& mirrorListFile, const std::string& name)
{
    if (!EnsureMirrorList(mirrorListFile))
        return false;
    // Takes off one trailing slash, so that "Topo/" and "Topo" give the same paths. root is joined
    // without a separator and has to end in one.
    const std::string f = folder.empty() || folder.back() != '/' ? folder : folder.substr(0, folder.size() - 1);
    // The mirror is drawn once per file, before the retry loop: each retry goes to the same
    // address.
    const std::string base = PickMirror(mirrorListFile);
    if (base.empty())
        return false;
    return DownloadWithRetry(base + "/" + f + "/" + name, root + f, size, root + f + "/" + name);
}

bool TWeb::EnsureMirrorList(const std::string& mirrorListFile)
{
    // Existence alone decides; the content is judged later in PickMirror, and a list without a
    // usable line makes DownloadGeoFile return false without a question.
    if (QFile::exists(QString::fromStdString(mirrorListFile)))
        return true;
    const QString folder = QFileInfo(QString::fromStdString(mirrorListFile)).absolutePath();
    return DownloadWithRetry(MirrorListURL(), folder.toStdString(), -1, mirrorListFile);
}

std::string TWeb::PickMirror(const std::string& mirrorListFile)
{
    QFile file(QString::fromStdString(mirrorListFile));
    // A file of exactly kMaxMirrorListBytes still passes, in line with the limit DownloadWithRetry
    // sets for the list.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMirrorListBytes)
        return {};
    const QByteArray bytes = file.read(kMaxMirrorListBytes);
    const std::vector<std::string> mirrors =
        ParseMirrorList(std::string_view(bytes.constData(), size_t(bytes.size())), Settings.AllowPlainHttp);
    if (mirrors.empty())
        return {};
    return mirrors[size_t(RandomIndex(int32_t(mirrors.size())))];
}

bool TWeb::DownloadWithRetry(const std::string& url, const std::string& targetFolder, int32_t size,
                             const std::string& localFile)
{
    QDir().mkpath(QString::fromStdString(targetFolder));
    // Our own temporary name beside the file: the final name is taken only by
    // a complete file of the right size, so a broken transfer never leaves a
    // file that would be used.
    const std::string partFile = localFile + ".part";
    THttpLimits limits;
    // A known size doubles as the upper limit, so a longer answer need not be received in full to
    // be refused.
    limits.MaxBytes = size >= 0 ? size : kMaxMirrorListBytes;
    limits.ConnectTimeoutSeconds = Settings.ConnectTimeoutSeconds;
    limits.LowSpeedSeconds = Settings.LowSpeedSeconds;
    limits.AllowPlainHttp = Settings.AllowPlainHttp;
    // The canceller stays installed after the return and captures this, so this object must live
    // as long as the window can call it.
    if (KartenZeichnenInfoFenster)
        KartenZeichnenInfoFenster->SetDownloadCanceller([this] { CancelDownload(); });
    const auto progress = [this, size](int64_t done, int64_t total) {
        // Without a length from the server the expected size stands in: 512 of 2048 bytes gives 25
        // percent. For the mirror list size is -1, so total stays below 1 and no percentage is
        // shown.
        if (total <= 0)
            total = size;
        if (ShowProgress && KartenZeichnenInfoFenster && total > 0)
            KartenZeichnenInfoFenster->FortschrittsAnzeigeDownload(double(done) / double(total) * 100);
        // The progress window's Cancel is pressed in the window's message loop.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    do {
        // Reset on each pass; otherwise the failure of the previous try would end or repeat the
        // loop whatever this try brings.
        Failed = 0;
        GivenUp = 0;
        ShowProgress = 1;
        Transferring = 1;
        if (KartenZeichnenInfoFenster)
            KartenZeichnenInfoFenster->FortschrittsAnzeigeDownload(0);
        const THttpResult result = transfer_.Download(url, partFile, limits, progress);
        Transferring = 0;
        if (result.Outcome != THttpOutcome::Done)
            Failed = 1;
        // A cancelled transfer counts as failed and given up at once, which skips the retry
        // question below and ends the loop.
        if (result.Outcome == THttpOutcome::Cancelled)
            GivenUp = 1;
        // GetFileSize answers -1 when it cannot read the file, which differs from a real size and
        // so fails the try.
        if (!Failed && size != -1 && GetFileSize(partFile) != size)
            Failed = 1;
        std::error_code error;
        if (!Failed) {
            // A failed rename is treated like a failed transfer: the part file is removed and the
            // user is asked.
            std::filesystem::rename(partFile, localFile, error);
            if (error)
                Failed = 1;
        }
        if (Failed)
            std::filesystem::remove(partFile, error);
        // The order of the tests matters: AskRetry opens a dialog and must run only after a
        // failure the user did not cause by cancelling.
        if (Failed && !GivenUp && !AskRetry()) {
            TDialogNoGeoDataForm::ShowIfEnabled();
            GivenUp = 1;
            ProcessManager->DownloadAllowed = 0;
        }
    } while (Failed && !GivenUp);
    // GivenUp is tested too, because a Cancel can set it although the transfer still finished; the
    // file then keeps its final name, but the caller gets false.
    return !Failed && !GivenUp;
}

int64_t TWeb::GetFileSize(const std::string& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? -1 : int64_t(size);
}

void TWeb::CancelDownload()
{
    if (Transferring)
        transfer_.Cancel();
    GivenUp = 1;
}

bool TWeb::AskRetry() { return TDialogInternetAccessForm::AskRetry(); }

std::string TWeb::MirrorListURL() const { return Settings.MakerHost + "Data/OL20/Path.txt"; }

std::string TWeb::GetHomePageURL() const
{
    std::string code;
    GetLanguageCode(code);
    return Settings.MakerHost + code + "/index.html";
}

void TWeb::OpenHomePage()
{
    if (OpenURL)
        OpenURL(GetHomePageURL());
}

TWeb& Web()
{
    static TWeb web;
    return web;
}

void ReadWebSettings(const platform::IniFile& ini, TWebSettings& settings)
{
    std::string host = ini.ReadString("Internet", "Host", settings.MakerHost);
    // The addresses are built by plain joining, so the host needs its closing slash.
    if (!host.empty() && host.back() != '/')
        host += '/';
    settings.MakerHost = host;
    settings.AllowPlainHttp = ini.ReadBool("Internet", "AllowHttp", settings.AllowPlainHttp);
}
