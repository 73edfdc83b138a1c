#include "NameCodePage.h"

#include <QString>

#include "core/settings/Win1252.h"

std::string ToCodePage(const std::string& utf8)
{
    const QString s = QString::fromStdString(utf8);
    std::string out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate()) {
            // Nothing outside the basic plane has a Windows-1252 form, accented or not.
            out += '?';
            if (i + 1 < s.size() && s[i + 1].isLowSurrogate())
                ++i;
            continue;
        }
        const QString ch = s.mid(i, 1);
        std::string enc = win1252::FromUtf8(ch.toStdString());
        if (enc == "?" && ch != "?") {
            enc.clear();
            for (const QChar d : ch.normalized(QString::NormalizationForm_D))
                if (d.category() != QChar::Mark_NonSpacing) {
                    const std::string e = win1252::FromUtf8(QString(d).toStdString());
                    enc += e;
                }
            if (enc.empty())
                enc = "?";
        }
        out += enc;
    }
    return out;
}

