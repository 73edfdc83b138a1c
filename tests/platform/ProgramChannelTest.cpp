/*
 * Checks the messages that the user's programs send each other over a local socket, from the bytes
 * of a single frame up to two live processes. The frame tests need only byte vectors, while the
 * channel tests open a server and turn the Qt event loop with WaitFor, because server and client
 * sockets make progress there. For the two-process test this executable starts itself again as the
 * peer and reads what the peer prints. Channel names depend on a namespace set for the whole
 * process, so both ends must agree on it before a link connects.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <iostream>
#include <random>

#include "platform/widgets/ProgramChannel.h"

using namespace platform;

namespace {

// Joins the encoded frames without a gap, in the order given, the way a stream socket may hand
// several of them over in one read.
std::vector<uint8_t> Bytes(std::initializer_list<TChannelFrame> frames)
{
    std::vector<uint8_t> out;
    for (const TChannelFrame& f : frames) {
        const std::vector<uint8_t> one = EncodeFrame(f);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is asked before the first turn, so one that already holds costs no time. The
    // short sleep keeps the loop from spinning, since processEvents returns at once when nothing
    // is pending.
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asked once more, so that a condition met in the very last turn still counts. The condition
    // therefore runs again after it was true and must bear being repeated.
    return done();
}

// A link that records, for the callers of the sending side.
struct TRecordingLink : TProgramLink {
    // False plays a program that is not running: the frame is still recorded, but the sender is
    // told that nobody took it.
    bool Answers = false;
    std::vector<std::pair<TProgramId, TChannelFrame>> Posted;
    std::vector<TProgramId> Started;
    bool Post(TProgramId target, const TChannelFrame& frame) override
    {
        Posted.push_back({target, frame});
        return Answers;
    }
    bool Start(TProgramId target) override
    {
        Started.push_back(target);
        return true;
    }
};

} // namespace

// A caller has to tell an incomplete rest, which is no error, from bytes that can never become a
// frame, which set Bad.
TEST(ChannelFrames, RoundTripAndRejectWhatIsNotAWholeKnownFrame)
{
    const std::vector<uint8_t> two = Bytes({MapSavedFrame(), RaiseFrame()});
    ASSERT_EQ(two.size(), 2 * ChannelFrameSize);
    EXPECT_EQ(std::string(two.begin(), two.begin() + 4), "OLCH");
    TFrameParse parse = ParseFrames(two);
    EXPECT_FALSE(parse.Bad);
    ASSERT_EQ(parse.Frames.size(), 2u);
    EXPECT_TRUE(IsMapSavedNotification(parse.Frames[0]));
    EXPECT_EQ(parse.Frames[1], RaiseFrame());

    // A short rest waits for more.
    parse = ParseFrames(std::span(two).first(ChannelFrameSize + 5));
    EXPECT_FALSE(parse.Bad);
    EXPECT_EQ(parse.Frames.size(), 1u);
    // Used counts whole frames only. The 5 bytes left over are not consumed, so the caller must
    // keep them and put the next read behind them.
    EXPECT_EQ(parse.Used, ChannelFrameSize);

    // Offset 0 lies in the four magic bytes and offset 4 is where the message number begins. Each
    // case spoils one byte of an otherwise whole frame, so length cannot be the cause of the
    // refusal.
    struct {
        const char* what;
        size_t at;
        uint8_t value;
    } const broken[] = {{"magic", 0, 'X'}, {"unknown message", 4, 0x7F}};
    for (const auto& b : broken) {
        std::vector<uint8_t> bytes = Bytes({MapSavedFrame()});
        bytes[b.at] = b.value;
        EXPECT_TRUE(ParseFrames(bytes).Bad) << b.what;
        EXPECT_TRUE(ParseFrames(bytes).Frames.empty()) << b.what;
    }

    // Only so many frames from one connection.
    std::vector<uint8_t> many;
    // The <= makes one frame more than the limit.
    for (size_t i = 0; i <= MaxFramesPerConnection; ++i) {
        const std::vector<uint8_t> one = EncodeFrame(RaiseFrame());
        many.insert(many.end(), one.begin(), one.end());
    }
    parse = ParseFrames(many);
    EXPECT_TRUE(parse.Bad);
    // The frames up to the limit are still returned although Bad is set, so an empty list is no
    // substitute for looking at Bad.
    EXPECT_EQ(parse.Frames.size(), MaxFramesPerConnection);
    // The second argument is the number of frames the connection has already delivered. With the
    // limit used up, even one good frame is refused, so splitting frames over many reads does not
    // get round the limit.
    EXPECT_TRUE(ParseFrames(Bytes({RaiseFrame()}), MaxFramesPerConnection).Bad);
}

TEST(ChannelFrames, OnlyBothCheckValuesMakeASaveNotification)
{
    EXPECT_TRUE(IsMapSavedNotification({MapSavedMessage, SaveCheckValue1, SaveCheckValue2}));
    EXPECT_FALSE(IsMapSavedNotification({MapSavedMessage, SaveCheckValue1, 0}));
    // The same two values in the wrong order are not enough; each has its own field.
    EXPECT_FALSE(IsMapSavedNotification({MapSavedMessage, SaveCheckValue2, SaveCheckValue1}));
    EXPECT_FALSE(IsMapSavedNotification({RaiseMessage, SaveCheckValue1, SaveCheckValue2}));
}

TEST(ChannelFrames, NamesCarryTheProgramAndTheUser)
{
    const std::string editor = ChannelName(TProgramId::Editor);
    const std::string studio = ChannelName(TProgramId::Studio);
    EXPECT_NE(editor, studio);
    EXPECT_NE(studio.find("studio"), std::string::npos);
    // The effective user id in the name keeps two users of one machine from meeting on the same
    // socket.
    EXPECT_NE(studio.find(std::to_string(geteuid())), std::string::npos);
    // The socket lives in the user's own runtime folder, which no one else can enter.
    const QFileInfo folder(QFileInfo(QString::fromStdString(studio)).absolutePath());
    ASSERT_TRUE(folder.isDir()) << studio;
    EXPECT_EQ(folder.ownerId(), geteuid());
    // Execute permission on a folder is the right to pass through it, so others must lack it as
    // well as the right to write.
    EXPECT_FALSE(folder.permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ExeOther));
}

TEST(ProgramChannel, TheSocketIsTheUsersAloneAndBadPeersAreDropped)
{
    TChannelServer server;
    std::vector<TChannelFrame> received;
    server.OnFrame = [&](const TChannelFrame& f) { received.push_back(f); };
    ASSERT_TRUE(server.Listen(TProgramId::Studio));
    // The socket is the user's alone.
    const QFileInfo socketFile(QString::fromStdString(server.FullServerName()));
    EXPECT_FALSE(socketFile.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // A second server of the same program does not take the name away.
    TChannelServer second;
    EXPECT_FALSE(second.Listen(TProgramId::Studio));

    // A peer sending garbage is cut off and its frames are never handed on.
    QLocalSocket bad;
    bad.connectToServer(QString::fromStdString(ChannelName(TProgramId::Studio)));
    ASSERT_TRUE(bad.waitForConnected(2000));
    std::vector<uint8_t> garbage = Bytes({RaiseFrame()});
    garbage[0] = 'X';
    bad.write(reinterpret_cast<const char*>(garbage.data()), qint64(garbage.size()));
    bad.flush();
    // Server and client share this thread, so the wait serves both. The disconnect shows that the
    // server has judged the bytes; only after that does an empty list prove anything.
    EXPECT_TRUE(WaitFor([&] { return bad.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(received.empty());
}

// The other end of the two-process tests: runs only when a test starts this
// program with ORMELIND_CHANNEL_PEER set, and prints each frame it receives.
TEST(ChannelPeer, DISABLED_Serve)
{
    const char* mode = std::getenv("ORMELIND_CHANNEL_PEER");
    if (!mode)
        GTEST_SKIP();
    TChannelServer server;
    bool raised = false;
    // Each line ends with std::endl, which flushes, so the parent sees it through the pipe at
    // once. A save message with wrong check values prints nothing.
    server.OnFrame = [&](const TChannelFrame& f) {
        if (IsMapSavedNotification(f))
            std::cout << "map saved " << f.First << " " << f.Second << std::endl;
        else if (f.Message == RaiseMessage) {
            std::cout << "raise" << std::endl;
            raised = true;
        }
    };
    ASSERT_TRUE(server.Listen(TProgramId::Studio));
    // Printed only once Listen has succeeded, so the parent may take this word as leave to
    // connect.
    std::cout << "listening" << std::endl;
    // A raise ends the peer. Without one it gives up after 15 seconds, so a failed parent leaves
    // no process behind for long.
    WaitFor([&] { return raised; }, 15000);
}

namespace {
// Starts from the parent's environment and adds what the peer needs. The parent must use the same
// namespace through SetChannelNamespace, or the two look for different sockets. The offscreen
// platform spares the peer a display.
QProcessEnvironment PeerEnvironment(const QString& ns)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORMELIND_CHANNEL_PEER", "1");
    env.insert("ORMELIND_CHANNEL_NAMESPACE", ns);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}
} // namespace

TEST(ProgramChannel, TwoProcessesTalkAndRaiseReachesTheRunningProgram)
{
    // The process id keeps test runs going on side by side apart.
    const QString ns = QString("ormelind-peer-%1").arg(QCoreApplication::applicationPid());
    QProcess peer;
    peer.setProcessEnvironment(PeerEnvironment(ns));
    // The filter picks the peer test alone; the second flag is needed because googletest skips
    // names beginning with DISABLED_.
    peer.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=ChannelPeer.DISABLED_Serve", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QByteArray out;
    // Output may arrive in pieces, so each turn appends to the text and searches all of it.
    ASSERT_TRUE(WaitFor([&] {
        peer.waitForReadyRead(20);
        out += peer.readAllStandardOutput();
        return out.contains("listening");
    }, 10000)) << out.toStdString();

    SetChannelNamespace(ns.toStdString());
    TLocalProgramLink link(QCoreApplication::applicationDirPath().toStdString());
    // The save message has to go first, because the peer stops serving after the raise.
    SendSaveMessage(link);
    // With the studio running, Raise reaches it and nothing is started.
    struct TCountingLink : TLocalProgramLink {
        using TLocalProgramLink::TLocalProgramLink;
        // Counts attempts to start a program instead of making them, so a raise that wrongly fell
        // back to starting would show here.
        int starts = 0;
        bool Start(TProgramId) override { return ++starts, true; }
    } counting(QCoreApplication::applicationDirPath().toStdString());
    RaiseOrStart(counting, TProgramId::Studio);
    ASSERT_TRUE(peer.waitForFinished(10000));
    // Leaves the peer's namespace, so that later tests in this process do not use its names.
    SetChannelNamespace("ormelind-test-" + std::to_string(QCoreApplication::applicationPid()));
    out += peer.readAllStandardOutput();
    EXPECT_NE(out.indexOf("map saved " + QByteArray::number(SaveCheckValue1) + " " +
                          QByteArray::number(SaveCheckValue2)),
              -1)
        << out.toStdString();
    // Also fails when "raise" is missing, since indexOf then gives -1, which is not greater than
    // any result.
    EXPECT_GT(out.indexOf("raise"), out.indexOf("map saved")) << out.toStdString();
    EXPECT_EQ(counting.starts, 0);
}

TEST(ProgramChannel, WithNoServerTheSiblingProgramIsStarted)
{
    // A stand-in sibling in a program folder of our own: it leaves a mark.
    QTemporaryDir folder;
    const QString mark = folder.filePath("started");
    const QString sibling = folder.filePath("OrmelindStudio");
    {
        // The inner scope closes the file before it is run: the script is then fully written, and
        // Linux refuses to execute a file that is still open for writing.
        QFile f(sibling);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho \"$PWD\" > '" + mark + "'\n").toUtf8());
    }
    QFile::setPermissions(sibling, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TLocalProgramLink link(folder.path().toStdString(), 200);
    EXPECT_FALSE(link.Post(TProgramId::Studio, RaiseFrame()));
    RaiseOrStart(link, TProgramId::Studio);
    // The shell creates the mark before echo writes to it, so the test waits for content and not
    // just for the file.
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(mark).size() > 0; }));
    // Posting the save notification with no studio starts nothing and reports nothing.
    TRecordingLink recording;
    SendSaveMessage(recording);
    EXPECT_TRUE(recording.Started.empty());
    // One attempt, although the link answered false: a save message is neither repeated nor
    // followed by a start.
    ASSERT_EQ(recording.Posted.size(), 1u);
    EXPECT_EQ(recording.Posted[0].first, TProgramId::Studio);
    RaiseOrStart(recording, TProgramId::Editor);
    // The same unanswered Post now leads to a start, and of the very program that was to be
    // raised.
    EXPECT_EQ(recording.Started, std::vector<TProgramId>{TProgramId::Editor});

    // A missing sibling fails quietly.
    TLocalProgramLink empty(QTemporaryDir().path().toStdString(), 200);
    // The temporary folder was deleted at the end of the statement above, so the link points into
    // a folder that no longer exists.
    EXPECT_FALSE(empty.Start(TProgramId::Editor));
}

TEST(ChannelFrames, AnyBytesAreTakenApartSafely)
{
    // Random bytes, and random bytes spliced into good frames: the parser only ever
    // takes whole known frames, within the connection's limit.
    std::mt19937 random(22);
    const std::vector<uint8_t> good = Bytes({MapSavedFrame(), RaiseFrame(), MapSavedFrame()});
    for (int round = 0; round < 2000; ++round) {
        // Even rounds use 0 to 199 purely random bytes. Odd rounds take the three good frames and
        // change about one byte in 16, so that some frames stay whole beside broken ones.
        std::vector<uint8_t> bytes = round % 2 ? good : std::vector<uint8_t>(random() % 200);
        for (auto& b : bytes)
            if (round % 2 == 0 || random() % 16 == 0)
                b = static_cast<uint8_t>(random());
        // Starting with 0 to 9 frames already counted moves the point at which the connection's
        // limit is met.
        const TFrameParse parse = ParseFrames(bytes, random() % 10);
        ASSERT_EQ(parse.Used, parse.Frames.size() * ChannelFrameSize);
        ASSERT_LE(parse.Used, bytes.size());
        ASSERT_LE(parse.Frames.size(), MaxFramesPerConnection);
        for (const TChannelFrame& f : parse.Frames)
            ASSERT_TRUE(f.Message == MapSavedMessage || f.Message == RaiseMessage);
    }
}
