// The map editor program.
#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/Messages.h"
#include "editor/EditorProgram.h"
#include "platform/RuntimeFolder.h"

int main(int argc, char** argv)
{
    platform::EnsureRuntimeFolder();
    QApplication app(argc, argv);
    try {
        std::vector<std::string> commandLine;
        for (int i = 1; i < argc; ++i)
            commandLine.emplace_back(QString::fromLocal8Bit(argv[i]).toStdString());
        TEditorProgram program({}, commandLine);
        return app.exec();
    } catch (const std::exception& e) {
        // A start-up step that failed (a missing or damaged data file) ends the program.
        std::cerr << "Ormelind: " << e.what() << "\n";
        QMessageBox::critical(nullptr, "Ormelind", QString::fromStdString(StartUpFailureText(e.what())));
        return 1;
    }
}
