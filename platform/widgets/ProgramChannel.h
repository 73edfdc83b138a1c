#pragma once
// The channel between the editor and the studio: one local socket per program and
// user, on which the other program posts short frames. The editor posts "map saved"
// after every Save and Save As (the studio then checks whether its map document's
// file changed); either program posts "raise" to bring the other to the front, and
// starts it as the sibling executable of its own program folder when no one answers.
//
// A frame is 16 bytes: the magic "OLCH", then three little-endian 32-bit values: the
// message, and its two parameters. Only the two messages below exist; the map-saved
// frame carries the two check values as its parameters.
//
// The socket is open to its user only (file mode, and the peer's user id checked on
// every connection); a connection that sends anything but whole, known frames, or
// more than a few of them, is dropped.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace platform {

enum class TProgramId { Editor, Studio };

inline constexpr uint32_t MapSavedMessage = 1024 + 412;
inline constexpr uint32_t RaiseMessage = 1024 + 413;
// The check values of the map-saved frame, the same in both programs.
inline constexpr uint32_t SaveCheckValue1 = 0x4F524D31;
inline constexpr uint32_t SaveCheckValue2 = 0x5A7E1D93;

inline constexpr size_t ChannelFrameSize = 16;
// At most this many frames are read from one connection.
inline constexpr size_t MaxFramesPerConnection = 8;

struct TChannelFrame {
    uint32_t Message = 0;
    uint32_t First = 0;
    uint32_t Second = 0;
    bool operator==(const TChannelFrame&) const = default;
};

TChannelFrame MapSavedFrame();
TChannelFrame RaiseFrame();
// A map-saved frame with both check values.
bool IsMapSavedNotification(const TChannelFrame& frame);

std::vector<uint8_t> EncodeFrame(const TChannelFrame& frame);
// The frames of the bytes one connection sent. Stops at the first bad frame (wrong
// magic or an unknown message); a short rest waits for more bytes. Bad is set
// when the connection must be dropped: a bad frame, or more than
// MaxFramesPerConnection frames.
struct TFrameParse {
    std::vector<TChannelFrame> Frames;
    size_t Used = 0;  // bytes taken by whole frames
    bool Bad = false;
};
TFrameParse ParseFrames(std::span<const uint8_t> bytes, size_t framesBefore = 0);

// The socket of a program for the current user: "ormelind-studio-1000" in the
// user's runtime folder (XDG_RUNTIME_DIR).
std::string ChannelName(TProgramId program);
// Tests give their channels names of their own, so they never meet a running program.
void SetChannelNamespace(const std::string& name);

// The receiving side of one program.
class TChannelServer : public QObject {
    Q_OBJECT
public:
    explicit TChannelServer(QObject* parent = nullptr);
    ~TChannelServer() override;

    // Listens on the program's name. False when another instance of the program
    // already answers there (it keeps the name) or the socket cannot be made.
    bool Listen(TProgramId self);
    bool IsListening() const;
    std::string FullServerName() const;

    // Called on the GUI thread for every whole, known frame of a checked peer.
    std::function<void(const TChannelFrame&)> OnFrame;

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* server_;
};

// Whether the peer of a connected local socket runs as the same user as we do.
bool PeerIsSameUser(const QLocalSocket& socket);

// Brings a main window to the front (restored when minimised).
void RaiseMainWindow(QWidget* window);

// The sending side, behind an interface that tests replace.
class TProgramLink {
public:
    virtual ~TProgramLink() = default;
    // Delivers the frame to the running program; false when none answers.
    virtual bool Post(TProgramId target, const TChannelFrame& frame) = 0;
    // Starts the program; false when it cannot be started.
    virtual bool Start(TProgramId target) = 0;
};

// Local sockets and the sibling executables of a program folder.
class TLocalProgramLink : public TProgramLink {
public:
    // programFolder: where the sibling executables are (with or without a
    // trailing "/"); the folder of the running executable when empty.
    explicit TLocalProgramLink(std::string programFolder = {}, int timeoutMs = 1000);
    bool Post(TProgramId target, const TChannelFrame& frame) override;
    bool Start(TProgramId target) override;

private:
    std::string folder_;
    int timeoutMs_;
};

// The executable file name of a program ("Ormelind", "OrmelindStudio").
const char* ProgramFileName(TProgramId program);

// Posts "map saved" to the studio; nothing happens when none runs.
void SendSaveMessage(TProgramLink& link);
// Raises the running program, or starts it when none answers.
void RaiseOrStart(TProgramLink& link, TProgramId target);

// The link of the running program; SetProgramLink installs another one (nullptr
// goes back to the local one), the caller keeps ownership.
TProgramLink& ProgramLink();
void SetProgramLink(TProgramLink* link);

} // namespace platform
