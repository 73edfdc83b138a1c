// The map editor program.
#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/services/Messages.h"
#include "editor/EditorProgram.h"
#include "editor/ScriptedRun.h"
#include "platform/MessageBoxes.h"
#include "platform/RuntimeFolder.h"

int main(int argc, char** argv)
{
    platform::EnsureRuntimeFolder();
    QApplication app(argc, argv);
    // Asked before the try block so that the handler can still choose between the report and a
    // message box.
    const bool scripted = TScriptedRun::Requested();
    try {
        std::vector<std::string> commandLine;
        for (int i = 1; i < argc; ++i)
            commandLine.emplace_back(QString::fromLocal8Bit(argv[i]).toStdString());
        // Declared before the program and so destroyed after it: the script outlives the program
        // that was given its message boxes.
        const std::unique_ptr<TScriptedRun> script = TScriptedRun::FromEnvironment();
        TEditorProgram program({}, commandLine, script ? script->MessageBoxes() : nullptr);
        if (script)
            script->Start(program.MainForm());
        return app.exec();
    } catch (const std::exception& e) {
        // A start-up step that failed (a missing or damaged data file) ends the program.
        std::cerr << "Ormelind: " << e.what() << "\n";
        // The program and the script are already unwound here, but the QApplication outside the
        // try block still exists, which QMessageBox needs.
        const std::string text = StartUpFailureText(e.what());
        if (scripted)
            TScriptedRun::ReportStartUpFailure(text);
        else
            QMessageBox::critical(nullptr, "Ormelind", QString::fromStdString(text));
        return 1;
    }
}
