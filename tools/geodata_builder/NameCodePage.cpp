#include "NameCodePage.h"

#include <QString>

#include "base/Win1252.h"

namespace {
// Letters whose mark is part of the letter (a stroke, a missing dot), so that
// they have no decomposition, and the modifier letters used as apostrophes.
QString BaseLetter(QChar c)
{
    switch (c.unicode()) {
    case 0x0110: return "D";  // D with stroke
    case 0x0111: return "d";
    case 0x0126: return "H";  // H with stroke
    case 0x0127: return "h";
    case 0x0131: return "i";  // dotless i
    case 0x013F: return "L";  // L with middle dot
    case 0x0140: return "l";
    case 0x0141: return "L";  // L with stroke
    case 0x0142: return "l";
    case 0x0166: return "T";  // T with stroke
    case 0x0167: return "t";
    case 0x018F: return "E";  // schwa
    case 0x0259: return "e";
    case 0x02BB: case 0x02BC: case 0x02BE: case 0x02BF: return "'";
    default: return {};
    }
}
} // namespace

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
        const QString base = BaseLetter(s[i]);
        const QString ch = base.isEmpty() ? s.mid(i, 1) : base;
        std::string enc = win1252::FromUtf8(ch.toStdString());
        if (enc == "?" && ch != "?") {
            enc.clear();
            for (const QChar d : ch.normalized(QString::NormalizationForm_D))
                if (d.category() != QChar::Mark_NonSpacing) {
                    const std::string e = win1252::FromUtf8(QString(d).toStdString());
                    enc += e;
                }
            // A mark that the source wrote apart from its letter goes with the accents.
            if (enc.empty() && ch[0].category() != QChar::Mark_NonSpacing)
                enc = "?";
        }
        out += enc;
    }
    return out;
}

