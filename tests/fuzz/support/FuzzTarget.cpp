#include "tests/fuzz/support/FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace fuzz {

namespace {

// The programs draw only with an application running: fonts, for one, are found
// through it (text in a vector picture reaches the font database), and without one
// Qt ends the process. One offscreen application for the life of the process.
bool StartApplication()
{
    if (QCoreApplication::instance())
        return true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app != nullptr;
}

} // namespace

void RunOne(const uint8_t* bytes, size_t size, void (*body)(const QByteArray&))
{
    static const bool started = StartApplication();
    (void)started;
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    try {
        body(data);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "fuzz: out of memory (std::bad_alloc) for an input of %zu bytes\n", size);
        std::abort();
    } catch (const std::exception&) {
        // A clear refusal of bad input: what the readers must do.
    }
}

const std::string& InputFolder()
{
    // One folder for the life of the process, removed at its end.
    static QTemporaryDir dir(QDir::tempPath() + "/ormelind-fuzz-XXXXXX");
    static const std::string path = dir.path().toStdString() + "/";
    return path;
}

std::string InputFile(const QByteArray& data, const std::string& fileName)
{
    const std::string path = InputFolder() + fileName;
    const QString qpath = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(qpath).absolutePath());
    QFile f(qpath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "fuzz: cannot write the input file %s\n", path.c_str());
        std::abort();
    }
    return path;
}

} // namespace fuzz
