#pragma once
// The life of the studio program: its main window, the map core started in
// hosted mode, and everything freed in reverse when the message loop has ended.
#include <memory>

class TOrmelindStudioForm;

class TStudioProgram {
public:
    TStudioProgram();
    ~TStudioProgram();
    TStudioProgram(const TStudioProgram&) = delete;
    TStudioProgram& operator=(const TStudioProgram&) = delete;

    TOrmelindStudioForm& MainForm() { return *mainForm_; }

private:
    std::unique_ptr<TOrmelindStudioForm> mainForm_;
};
