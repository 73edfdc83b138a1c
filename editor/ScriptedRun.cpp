/*
 * Turns a script text into queues and plays them against the main window. The constructor sorts
 * the lines: answers and files go into the shared state, the other steps into steps_. The message
 * boxes and the file dialog hooks draw on the shared state whenever the editor asks, while RunNext
 * takes one step, carries it out and schedules itself again. MessageBoxes can be called before
 * Start, which is how answers reach questions asked during start-up.
 */
#include "editor/ScriptedRun.h"

#include <QAction>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "core/document/MapDocumentFlows.h"
#include "editor/MainForm.h"
#include "platform/MessageBoxes.h"

namespace {

constexpr const char* ScriptVariable = "ORMELIND_TEST_SCRIPT";

const char* KindName(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Error: return "Error";
    case TMessageKind::Warning: return "Warning";
    case TMessageKind::Question: return "Question";
    case TMessageKind::Information: break;
    }
    return "Information";
}

void PrintMessage(const char* kind, const std::string& text)
{
    // std::endl flushes each message, so a process reading the stream gets it at once.
    std::cerr << "message " << kind << ": " << text << std::endl;
}

TMessageAnswer ParseAnswer(const std::string& word)
{
    if (word == "yes")
        return TMessageAnswer::Yes;
    if (word == "no")
        return TMessageAnswer::No;
    if (word == "cancel")
        return TMessageAnswer::Cancel;
    if (word == "ok")
        return TMessageAnswer::Ok;
    // The match is exact, so "Yes" or a trailing blank ends up here too.
    throw std::runtime_error("script: unknown answer \"" + word + "\"");
}

// A menu command as the user chooses it: nothing happens while it is disabled.
void Trigger(TOrmelindMainForm& form, const char* action)
{
    // A name for which the form has no action is reported as disabled as well.
    if (QAction* a = form.Action(action); a && a->isEnabled())
        a->trigger();
    else
        std::cerr << "script: " << action << " is disabled" << std::endl;
}

} // namespace

// Held through shared_ptr by the run, its message boxes and the file hooks, so the queues live as
// long as the last of them.
struct TScriptedRun::TShared {
    std::deque<TMessageAnswer> Answers;
    std::deque<std::string> Files;

    bool NextFile(std::string& chosen)
    {
        if (Files.empty())
            return false;
        chosen = Files.front();
        Files.pop_front();
        // An empty entry is used up like any other but reports a cancelled dialog, so the next
        // dialog gets the entry after it.
        return !chosen.empty();
    }
};

namespace {

class TScriptMessageBoxes : public TMessageBoxes {
public:
    explicit TScriptMessageBoxes(std::shared_ptr<TScriptedRun::TShared> shared) : shared_(std::move(shared)) {}

    void Show(TMessageKind kind, const std::string&, const std::string& text) override
    {
        PrintMessage(KindName(kind), text);
    }

    TMessageAnswer Ask(TMessageKind kind, const std::string&, const std::string& text,
                       TMessageButtons buttons) override
    {
        PrintMessage(KindName(kind), text);
        if (shared_->Answers.empty())
            return ClosedAnswer(buttons);
        // The answer is handed over as scripted, without a comparison with the buttons the box
        // offers.
        const TMessageAnswer answer = shared_->Answers.front();
        shared_->Answers.pop_front();
        return answer;
    }

private:
    std::shared_ptr<TScriptedRun::TShared> shared_;
};

} // namespace

bool TScriptedRun::Requested()
{
    const char* file = std::getenv(ScriptVariable);
    // A variable that is set but empty counts as no script.
    return file && *file;
}

std::unique_ptr<TScriptedRun> TScriptedRun::FromEnvironment()
{
    if (!Requested())
        return nullptr;
    const std::string file = std::getenv(ScriptVariable);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("script: cannot read " + file);
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_unique<TScriptedRun>(text.str());
}

TScriptedRun::TScriptedRun(const std::string& scriptText) : shared_(std::make_shared<TShared>())
{
    std::istringstream lines(scriptText);
    std::string line;
    while (std::getline(lines, line)) {
        // The file is read in binary mode, so a script with CRLF line ends still carries its '\r'
        // here; left in, it would become part of the command or the path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        // Only the first blank separates, so "file /tmp/my map.tif" keeps the whole path "/tmp/my
        // map.tif". A line without a blank gets an empty argument.
        const size_t space = line.find(' ');
        TStep step{line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1)};
        // Commands are checked while parsing, so a misspelt step stops the run before any step is
        // carried out.
        if (step.Command == "answer")
            shared_->Answers.push_back(ParseAnswer(step.Argument));
        else if (step.Command == "file")
            shared_->Files.push_back(step.Argument);
        else if (step.Command == "maximize" || step.Command == "caption" || step.Command == "new" ||
                 step.Command == "save" || step.Command == "saveas" || step.Command == "close")
            steps_.push_back(std::move(step));
        else
            throw std::runtime_error("script: unknown step \"" + line + "\"");
    }
}

std::unique_ptr<TMessageBoxes> TScriptedRun::MessageBoxes()
{
    return std::make_unique<TScriptMessageBoxes>(shared_);
}

void TScriptedRun::Start(TOrmelindMainForm& form)
{
    TMapFileHooks& hooks = MapFileHooks();
    hooks.ChooseSavePicture = [shared = shared_](const std::string&, const std::string&, const std::string&,
                                                 int32_t&, std::string& chosen) { return shared->NextFile(chosen); };
    hooks.ChooseOpenPicture = [shared = shared_](const std::string&, const std::string&, std::string& chosen) {
        return shared->NextFile(chosen);
    };
    // The zero timer fires once the message loop runs. The form is its context, so destroying the
    // form cancels the pending step; the lambda also holds this, so the run must stay alive while
    // steps are pending.
    QTimer::singleShot(0, &form, [this, &form] { RunNext(form); });
}

void TScriptedRun::RunNext(TOrmelindMainForm& form)
{
    if (steps_.empty())
        return;
    // Copied, because pop_front destroys the queue's own element.
    const TStep step = steps_.front();
    steps_.pop_front();
    if (step.Command == "maximize") {
        form.showMaximized();
    } else if (step.Command == "caption") {
        std::cout << "caption: " << form.windowTitle().toStdString() << std::endl;
    } else if (step.Command == "new") {
        // The new-map dialog taken as it stands, as if OK were pressed at once.
        auto dialog = std::move(form.NewMapDialog);
        // Replaced for this one command only: the form's own dialog is set aside above and put
        // back after the trigger.
        form.NewMapDialog = [](TMapSettingsHolder&) { return true; };
        Trigger(form, "FileNewAction");
        form.NewMapDialog = std::move(dialog);
    } else if (step.Command == "save") {
        Trigger(form, "FileSaveAction");
    } else if (step.Command == "saveas") {
        Trigger(form, "FileSaveAsAction");
    } else if (step.Command == "close") {
        // When the window goes, the message loop ends and no later step runs.
        form.close();
    }
    // Scheduled only after the step has returned, so a step that waits in a modal box holds back
    // the following ones.
    QTimer::singleShot(0, &form, [this, &form] { RunNext(form); });
}

void TScriptedRun::ReportStartUpFailure(const std::string& text) { PrintMessage("Error", text); }
