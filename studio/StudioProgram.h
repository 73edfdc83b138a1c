#pragma once
// The life of the studio program: its main window, the map core started in
// hosted mode, and everything freed in reverse when the message loop has ended.
#include <QStringList>

#include <memory>
#include <string>

class TOrmelindStudioForm;
namespace platform {
class TChannelServer;
}

class TStudioProgram {
public:
    // programFile: the program file whose folder is the program folder; empty
    // for the running executable. arguments: the command line after the
    // program (an animation document to open first). A failing start-up step
    // raises its error.
    explicit TStudioProgram(const std::string& programFile = {}, const QStringList& arguments = {});
    ~TStudioProgram();
    TStudioProgram(const TStudioProgram&) = delete;
    TStudioProgram& operator=(const TStudioProgram&) = delete;

    TOrmelindStudioForm& MainForm() { return *mainForm_; }
    // The studio's end of the channel to the editor; null when another studio
    // of the user already listens.
    platform::TChannelServer* Channel() const { return channel_.get(); }

private:
    void ListenForEditor();
    void Stop();
    std::unique_ptr<TOrmelindStudioForm> mainForm_;
    std::unique_ptr<platform::TChannelServer> channel_;
    bool started_ = false;
};
