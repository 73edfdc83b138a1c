#pragma once
// Runs PROJ's command-line "proj" over a file of points, for checking our projections
// against an independent implementation. Outside CI a missing "proj" skips the
// test; in CI (CI=true) it fails it.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace projtool {

struct TPoint {
    double A = 0, B = 0;
    bool Valid = true; // false where proj printed "* *" (no projection there)
};

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Empty when the tool is missing; the caller skips (or fails in CI).
inline QString ProjExecutable() { return QStandardPaths::findExecutable("proj"); }

#define REQUIRE_PROJ()                                                                     \
    do {                                                                                   \
        if (projtool::ProjExecutable().isEmpty()) {                                        \
            if (projtool::InCi())                                                          \
                FAIL() << "PROJ's \"proj\" is not installed (package proj-bin)";           \
            GTEST_SKIP() << "PROJ's \"proj\" is not installed (package proj-bin); skipped"; \
        }                                                                                  \
    } while (0)

// Projects (or, with inverse, inverts) the points with the PROJ definition given as
// separate "+key=value" words. Returns nothing when proj failed to run.
inline std::optional<std::vector<TPoint>> Run(const QStringList& definition,
                                              const std::vector<TPoint>& points,
                                              bool inverse = false)
{
    QTemporaryFile file;
    if (!file.open())
        return std::nullopt;
    {
        QTextStream out(&file);
        out.setRealNumberPrecision(17);
        for (const TPoint& p : points)
            out << p.A << ' ' << p.B << '\n';
    }
    file.close();
    QStringList args;
    if (inverse)
        args << "-I";
    args << "-f" << "%.12f" << definition << file.fileName();
    QProcess proc;
    proc.start(ProjExecutable(), args);
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return std::nullopt;
    std::vector<TPoint> result;
    const QStringList lines = QString::fromLocal8Bit(proc.readAllStandardOutput())
                                  .split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList w = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        TPoint p;
        if (w.size() < 2 || w[0] == "*") {
            p.Valid = false;
        } else {
            bool okA = false, okB = false;
            p.A = w[0].toDouble(&okA);
            p.B = w[1].toDouble(&okB);
            p.Valid = okA && okB;
        }
        result.push_back(p);
    }
    if (result.size() != points.size())
        return std::nullopt;
    return result;
}

} // namespace projtool
