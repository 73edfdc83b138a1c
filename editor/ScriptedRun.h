#pragma once
// A run of the editor that a script file drives, for the tests that start the
// program as a process of its own and judge it by what it writes and prints.
// It is on only when the environment variable ORMELIND_TEST_SCRIPT names the
// file; a plain start never looks for a script.
//
// One step a line; blank lines and lines starting with "#" are skipped:
//   answer yes|no|cancel|ok  answers the next question box (in the order given;
//                            a box with no answer left counts as closed)
//   file <path>              chooses the file in the next picture file dialog;
//                            "file" alone cancels it, and so does running out
//   maximize                 shows the main window maximised
//   caption                  prints "caption: <window title>" on standard output
//   new                      the File menu's New, its dialog taken as it stands
//   save, saveas             the File menu's Save and Save As (a disabled
//                            command prints so on standard error instead)
//   close                    closes the main window as its close button does
// The "answer" and "file" lines count from the start, so they also answer the
// boxes of the start-up (a map named on the command line). The other steps run
// after the start-up, one a turn of the message loop. Every message box is
// printed on standard error as "message <Kind>: <text>", and a start-up that
// fails prints its message there instead of showing it.
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TMessageBoxes;
class TOrmelindMainForm;

class TScriptedRun {
public:
    // The run the environment asks for; null when none. A script that cannot be
    // read or holds an unknown step raises std::runtime_error.
    static std::unique_ptr<TScriptedRun> FromEnvironment();
    static bool Requested();

    explicit TScriptedRun(const std::string& scriptText);

    // Message boxes that print themselves and take the script's answers.
    std::unique_ptr<TMessageBoxes> MessageBoxes();
    // Takes over the file dialogs and runs the steps once the message loop runs.
    void Start(TOrmelindMainForm& form);

    // The message of a start-up that failed, as its box would have shown it.
    static void ReportStartUpFailure(const std::string& text);

    struct TStep {
        std::string Command;
        std::string Argument;
    };
    // The answers and files still to give, shared with the message boxes.
    struct TShared;

private:
    void RunNext(TOrmelindMainForm& form);

    std::shared_ptr<TShared> shared_;
    std::deque<TStep> steps_;
};
