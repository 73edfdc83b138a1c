// The map editor program.
#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <iostream>

#include "core/app/Messages.h"
#include "editor/EditorProgram.h"
#include "platform/RuntimeFolder.h"

int main(int argc, char** argv)
{
    platform::EnsureRuntimeFolder();
    QApplication app(argc, argv);
    try {
        TEditorProgram program;
        return app.exec();
    } catch (const std::exception& e) {
        // A start-up step that failed (a missing or damaged data file) ends the program.
        std::cerr << "Ormelind: " << e.what() << "\n";
        QMessageBox::critical(nullptr, "Ormelind", QString::fromStdString(StartUpFailureText(e.what())));
        return 1;
    }
}
