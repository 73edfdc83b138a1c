// The map editor program.
#include <QApplication>

#include "editor/EditorProgram.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TEditorProgram program;
    return app.exec();
}
