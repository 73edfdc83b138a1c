// The animation studio program.
#include <QApplication>

#include "studio/StudioProgram.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TStudioProgram program;
    return app.exec();
}
