#pragma once
// TSmoothButton: a tool button whose picture is a file below the program folder
// (GlyphName, for example "Data/Ressource/Icons/Bold.tif"), drawn with its alpha
// over the button-face colour. Call Loaded() once the form has set GlyphName; a
// missing or unreadable file keeps the picture the form gave the button.
#include <QString>
#include <QToolButton>

class TSmoothButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSmoothButton(QWidget* parent = nullptr);
    QString GlyphName;
    // True when the picture came from the file.
    bool Loaded();
};
