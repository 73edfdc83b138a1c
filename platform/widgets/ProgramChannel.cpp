/*
 * Carries fixed-size frames between two programs of one user over a local socket.
 * TLocalProgramLink encodes a frame and writes it on a short-lived connection. On the other side
 * TChannelServer accepts the connection, collects its bytes in Read, cuts them up with ParseFrames
 * and hands each parsed frame to OnFrame. Both sides get the socket path from ChannelName, so they
 * meet only while the channel namespace is the same. Code that posts goes through ProgramLink,
 * which an installed link can replace.
 */
#include "platform/widgets/ProgramChannel.h"

#include "platform/ProgramPath.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

constexpr char Magic[4] = {'O', 'L', 'C', 'H'};
// A peer that connects must send its frames at once.
constexpr int ConnectionTimeoutMs = 2000;

std::string channelNamespace = "ormelind";

// Appends the lowest byte first whatever the machine's byte order: 1436 (0x59C) becomes 9C 05 00
// 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before the shift; a plain int would overflow for a top byte of 0x80 or
    // more. The caller guarantees four readable bytes.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A new message must be added here too, or ParseFrames reports its frame as bad and the connection
// is dropped.
bool KnownMessage(uint32_t message) { return message == MapSavedMessage || message == RaiseMessage; }

TProgramLink* installedLink = nullptr;

} // namespace

TChannelFrame MapSavedFrame() { return {MapSavedMessage, SaveCheckValue1, SaveCheckValue2}; }
TChannelFrame RaiseFrame() { return {RaiseMessage, 0, 0}; }

// ParseFrames checks only the message number, so a receiver needs this test to compare the two
// parameters.
bool IsMapSavedNotification(const TChannelFrame& frame)
{
    return frame.Message == MapSavedMessage && frame.First == SaveCheckValue1 &&
           frame.Second == SaveCheckValue2;
}

std::vector<uint8_t> EncodeFrame(const TChannelFrame& frame)
{
    std::vector<uint8_t> out(Magic, Magic + 4);
    PutU32(out, frame.Message);
    PutU32(out, frame.First);
    PutU32(out, frame.Second);
    return out;
}

TFrameParse ParseFrames(std::span<const uint8_t> bytes, size_t framesBefore)
{
    TFrameParse result;
    // Used never passes the end of the bytes, so the unsigned subtraction cannot wrap. With 40
    // bytes the loop takes two frames, sets Used to 32 and leaves 8 for the next call.
    while (bytes.size() - result.Used >= ChannelFrameSize) {
        const uint8_t* p = bytes.data() + result.Used;
        // The limit counts the frames of earlier calls as well: with framesBefore 6, the third
        // frame of this call is refused. Frames accepted before the bad one stay in the result.
        if (std::memcmp(p, Magic, 4) != 0 || !KnownMessage(GetU32(p + 4)) ||
            framesBefore + result.Frames.size() >= MaxFramesPerConnection) {
            result.Bad = true;
            return result;
        }
        result.Frames.push_back({GetU32(p + 4), GetU32(p + 8), GetU32(p + 12)});
        result.Used += ChannelFrameSize;
    }
    return result;
}

std::string ChannelName(TProgramId program)
{
    // The effective user id keeps the names of two users apart where they share the temporary
    // folder.
    const std::string name = channelNamespace + (program == TProgramId::Editor ? "-editor-" : "-studio-") +
                             std::to_string(static_cast<unsigned long>(geteuid()));
    // In the user's runtime folder (its own, mode 0700) nobody else can put a socket
    // of that name first; the shared temporary folder only when there is none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return name;
    return runtime.toStdString() + "/" + name;
}

// ChannelName reads the namespace on each call, so set it before Listen: a server already
// listening keeps its old path while later posts go to the new one.
void SetChannelNamespace(const std::string& name) { channelNamespace = name.empty() ? "ormelind" : name; }

bool PeerIsSameUser(const QLocalSocket& socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return false;
    // The kernel fills in these credentials, not the peer. A failed or short answer counts as
    // another user.
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    return cred.uid == geteuid();
}

TChannelServer::TChannelServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    // Must be set before listen, which creates the socket file with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(4);
    connect(server_, &QLocalServer::newConnection, this, &TChannelServer::Accept);
}

TChannelServer::~TChannelServer() = default;

bool TChannelServer::Listen(TProgramId self)
{
    const QString name = QString::fromStdString(ChannelName(self));
    {
        // A running instance keeps its name; only a stale socket file is removed.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Reached only when the probe got no answer within 200 ms. A socket file left by a crash would
    // otherwise make listen fail.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool TChannelServer::IsListening() const { return server_->isListening(); }
std::string TChannelServer::FullServerName() const { return server_->fullServerName().toStdString(); }

void TChannelServer::Accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The frame count and the unparsed bytes live as properties on the socket, so each
        // connection has its own and they vanish with it.
        socket->setProperty("frames", 0);
        socket->setReadBufferSize(ChannelFrameSize * MaxFramesPerConnection);
        QPointer<QLocalSocket> guarded(socket);
        // Runs once from acceptance and is not restarted by incoming data, so it bounds the
        // connection's whole life.
        QTimer::singleShot(ConnectionTimeoutMs, socket, [guarded] {
            if (guarded)
                guarded->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal need come
        // for them.
        Read(socket);
    }
}

void TChannelServer::Read(QLocalSocket* socket)
{
    QByteArray pending = socket->property("pending").toByteArray();
    // Kept and new bytes together stay within 128 (8 frames of 16): with 5 bytes pending, at most
    // 123 are read.
    pending += socket->read(qint64(ChannelFrameSize * MaxFramesPerConnection) - pending.size());
    const size_t before = socket->property("frames").toULongLong();
    const TFrameParse parse = ParseFrames(
        std::span(reinterpret_cast<const uint8_t*>(pending.constData()), size_t(pending.size())), before);
    socket->setProperty("frames", qulonglong(before + parse.Frames.size()));
    socket->setProperty("pending", pending.mid(qsizetype(parse.Used)));
    // Bytes still waiting after that read mean the peer sent more than the allowance. The frames
    // already parsed are delivered below even when the connection is aborted.
    if (parse.Bad || socket->bytesAvailable() > 0)
        socket->abort();
    for (const TChannelFrame& frame : parse.Frames)
        if (OnFrame)
            OnFrame(frame);
}

void RaiseMainWindow(QWidget* window)
{
    if (!window)
        return;
    // Only a minimised window is restored, since showNormal would also shrink a maximised one.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

TLocalProgramLink::TLocalProgramLink(std::string programFolder, int timeoutMs)
    : folder_(std::move(programFolder)), timeoutMs_(timeoutMs)
{
    if (folder_.empty())
        folder_ = QFileInfo(QString::fromStdString(ProgramFilePath())).absolutePath().toStdString();
    // Start adds its own slash; a lone "/" is kept so that the root folder does not become empty.
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

// Blocks the caller for up to timeoutMs_ while connecting and again while writing. True means the
// bytes left this side, not that the receiver acted on them.
bool TLocalProgramLink::Post(TProgramId target, const TChannelFrame& frame)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(ChannelName(target)));
    if (!socket.waitForConnected(timeoutMs_))
        return false;
    const std::vector<uint8_t> bytes = EncodeFrame(frame);
    socket.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // The wait also returns false when nothing is left to write, so an empty buffer counts as
    // written.
    const bool written = socket.waitForBytesWritten(timeoutMs_) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

bool TLocalProgramLink::Start(TProgramId target)
{
    // The file is started directly, without a shell, in its own folder.
    const QString file = QString::fromStdString(folder_) + "/" + ProgramFileName(target);
    const QFileInfo info(file);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(file, {}, QString::fromStdString(folder_));
}

const char* ProgramFileName(TProgramId program)
{
    return program == TProgramId::Editor ? "Ormelind" : "OrmelindStudio";
}

void SendSaveMessage(TProgramLink& link) { link.Post(TProgramId::Studio, MapSavedFrame()); }

void RaiseOrStart(TProgramLink& link, TProgramId target)
{
    if (!link.Post(target, RaiseFrame()))
        link.Start(target);
}

TProgramLink& ProgramLink()
{
    // Built on the first call with the default folder and timeout, and used again once an
    // installed link is taken away.
    static TLocalProgramLink local;
    return installedLink ? *installedLink : local;
}

void SetProgramLink(TProgramLink* link) { installedLink = link; }

} // namespace platform
