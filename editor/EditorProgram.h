#pragma once
// The life of the editor program: its windows and services are created, the
// map core starts with the editor's own steps, and everything is freed again in
// reverse order when the message loop has ended.
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageBoxes.h"

class TOrmelindMainForm;
class TStatusBarProgress;
namespace platform {
class TChannelServer;
}

class TEditorProgram {
public:
    // programFile: the program file whose folder is the program folder; empty
    // for the running executable. A failing start-up step raises its error.
    // commandLine: the program's arguments; the first names a map picture
    // (or its document) that is opened and drawn at start-up. messageBoxes:
    // the boxes of the program; null for Qt's.
    explicit TEditorProgram(const std::string& programFile = {}, const std::vector<std::string>& commandLine = {},
                            std::unique_ptr<TMessageBoxes> messageBoxes = nullptr);
    ~TEditorProgram();
    TEditorProgram(const TEditorProgram&) = delete;
    TEditorProgram& operator=(const TEditorProgram&) = delete;

    TOrmelindMainForm& MainForm() { return *mainForm_; }
    // The editor's end of the channel to the studio; null when another editor
    // of the user already listens.
    platform::TChannelServer* Channel() const { return channel_.get(); }

private:
    void ListenForStudio();
    void Stop();
    std::unique_ptr<TOrmelindMainForm> mainForm_;
    std::unique_ptr<platform::TChannelServer> channel_;
    std::unique_ptr<TStatusBarProgress> statusBarProgress_;
};
