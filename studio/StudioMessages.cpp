/*
 * Shows translated texts in the message boxes held by AppServices(), and has two text helpers: one
 * sets a value such as a file name into a translated sentence, the other reads a number from a
 * text.
 */
#include "studio/StudioMessages.h"

#include <QLocale>
#include <QString>

#include <cmath>

#include "core/services/AppServices.h"
#include "core/settings/Localization.h"
#include "platform/MessageBoxes.h"

namespace studio {

void ShowInfoMessage(std::string_view key)
{
    AppServices().MessageBoxes().Show(TMessageKind::Information, MessageCaption, Translate(key));
}

void ShowErrorMessage(std::string_view key)
{
    AppServices().MessageBoxes().Show(TMessageKind::Error, MessageCaption, Translate(key));
}

bool AskYesNo(std::string_view key)
{
    return AppServices().MessageBoxes().Ask(TMessageKind::Question, MessageCaption, Translate(key),
                                            TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

std::string TranslateWithParam(std::string_view key, const std::string& value)
{
    const std::string text = Translate(key);
    std::string result;
    result.reserve(text.size() + value.size());
    // One pass over the translated text, so a "$" inside the value is copied as it stands: "Open
    // $?" with "a$b" gives "Open a$b?".
    for (char c : text) {
        if (c == '$')
            result += value;
        else
            result += c;
    }
    return result;
}

double StrToFloatOrZero(const std::string& text)
{
    // Either separator is taken: the studio's texts are written in both languages.
    QString t = QString::fromStdString(text).trimmed();
    // "12,5" reads as 12.5, but "1.234,5" becomes "1.234.5", which is no number and gives 0.
    t.replace(',', '.');
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace studio
