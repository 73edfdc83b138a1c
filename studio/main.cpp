// The animation studio program.
#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <iostream>

#include "core/services/Messages.h"
#include "studio/StudioProgram.h"
#include "platform/RuntimeFolder.h"

int main(int argc, char** argv)
{
    platform::EnsureRuntimeFolder();
    QApplication app(argc, argv);
    try {
        TStudioProgram program({}, QApplication::arguments().mid(1));
        return app.exec();
    } catch (const std::exception& e) {
        // A start-up step that failed (a missing or damaged data file) ends the program.
        std::cerr << "OrmelindStudio: " << e.what() << "\n";
        QMessageBox::critical(nullptr, "Ormelind Studio", QString::fromStdString(StartUpFailureText(e.what())));
        return 1;
    }
}
