#pragma once
// The outside checkers of the SWF tests (tools/swfcheck): the independent
// parsers (check.mjs) and Ruffle in chromium (play.mjs), and reading a file back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "SwfBytes.h"
#include "tests/support/ExternalTools.h"

inline QString ToolsDir() { return QStringLiteral(ORMELIND_SOURCE_DIR "/tools/swfcheck"); }

inline bool HaveSwfCheck()
{
    if (!HAVE_TOOL("node"))
        return false;
    if (QDir(ToolsDir() + "/node_modules/swf-parser").exists())
        return true;
    if (CheckingToolsRequired())
        ADD_FAILURE() << "tools/swfcheck/node_modules is missing (scripts/setup.sh installs it)";
    else
        std::fprintf(stderr, "note: tools/swfcheck is not installed (scripts/setup.sh); its checks are left out\n");
    return false;
}

inline bool HavePlayer()
{
    if (!HaveSwfCheck() || !HAVE_TOOL("/usr/bin/chromium"))
        return false;
    if (QDir(ToolsDir() + "/node_modules/@ruffle-rs/ruffle").exists())
        return true;
    if (CheckingToolsRequired())
        ADD_FAILURE() << "Ruffle is missing from tools/swfcheck (scripts/setup.sh installs it)";
    return false;
}

// What Ruffle reported while it played the movie for a while.
struct TPlayed {
    QJsonObject Metadata;
    QStringList Console;
    QString Error;
    QString Title;   // of the page, as the browser decoded it
    int Traces(const QString& text) const
    {
        int n = 0;
        for (const auto& line : Console)
            if (line.contains("log_adapter") && line.contains(" " + text + " "))
                ++n;
        return n;
    }
};

// With a screenshot path the player's 400 x 300 pixels are saved there (PNG) at the end.
inline TPlayed Play(const QString& file, int ms, const QString& screenshot = {})
{
    QStringList args = {ToolsDir() + "/play.mjs", file, QString::number(ms)};
    if (!screenshot.isEmpty())
        args << screenshot;
    const ToolResult r = RunTool("node", args, 120000);
    EXPECT_TRUE(r.Ok()) << r.Out.toStdString() << r.Err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.Out.toUtf8()).object();
    TPlayed p;
    p.Metadata = o["metadata"].toObject();
    for (const auto& l : o["console"].toArray())
        p.Console << l.toString();
    p.Error = o["error"].toString();
    p.Title = o["title"].toString();
    return p;
}

inline QJsonObject SwfCheck(const QString& file)
{
    const ToolResult r = RunTool("node", {ToolsDir() + "/check.mjs", file});
    EXPECT_TRUE(r.Ok()) << r.Err.toStdString();
    return QJsonDocument::fromJson(r.Out.toUtf8()).object();
}

inline Bytes ReadFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}
