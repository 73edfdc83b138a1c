#pragma once
// The life of the editor program: its windows and services are created, the
// map core starts with the editor's own steps, and everything is freed again in
// reverse order when the message loop has ended.
#include <memory>

class TOrmelindMainForm;

class TEditorProgram {
public:
    TEditorProgram();   // windows and services; HostedInStudio cleared; StartProgram
    ~TEditorProgram();  // services and windows freed in reverse
    TEditorProgram(const TEditorProgram&) = delete;
    TEditorProgram& operator=(const TEditorProgram&) = delete;

    TOrmelindMainForm& MainForm() { return *mainForm_; }

private:
    std::unique_ptr<TOrmelindMainForm> mainForm_;
};
