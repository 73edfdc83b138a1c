#pragma once
// The life of the editor program: its windows and services are created, the
// map core starts with the editor's own steps, and everything is freed again in
// reverse order when the message loop has ended.
#include <memory>
#include <string>

class TOrmelindMainForm;

class TEditorProgram {
public:
    // programFile: the program file whose folder is the program folder; empty
    // for the running executable. A failing start-up step raises its error.
    explicit TEditorProgram(const std::string& programFile = {});
    ~TEditorProgram();
    TEditorProgram(const TEditorProgram&) = delete;
    TEditorProgram& operator=(const TEditorProgram&) = delete;

    TOrmelindMainForm& MainForm() { return *mainForm_; }

private:
    void Stop();
    std::unique_ptr<TOrmelindMainForm> mainForm_;
};
