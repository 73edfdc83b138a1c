#include "tests/fuzz/support/FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace fuzz {

void RunOne(const uint8_t* bytes, size_t size, void (*body)(const QByteArray&))
{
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
