#pragma once
// TColorPickCombo: a combo box of colours for the style dialogs and map type
// frames. It lists the standard colours (each with its swatch) and, as its last
// item, the other-colours entry ("steOtherColors" until localised: the text lives
// in the property "otherButtonCaption", which the localiser translates), which
// opens Qt's colour dialog. The dialog's 16 custom colours are kept process-wide
// and can be stored with the program's settings (CustomColors / SetCustomColors).
#include <QColor>
#include <QComboBox>
#include <QStringList>

#include <functional>

class TColorPickCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString otherButtonCaption READ OtherButtonCaption WRITE SetOtherButtonCaption)
public:
    explicit TColorPickCombo(QWidget* parent = nullptr);

    QColor SelectedColor() const { return color_; }
    // A standard colour is selected in the list; any other colour is added
    // before the other-colours entry.
    void SetSelectedColor(const QColor& color);

    QString OtherButtonCaption() const;
    void SetOtherButtonCaption(const QString& text);

    // Asks for another colour (Qt's colour dialog unless replaced, as in tests);
    // an invalid colour means the user cancelled.
    std::function<QColor(const QColor& current, QWidget* parent)> AskColor;

    // The 16 custom colours of the colour dialog, as "RRGGBB" texts.
    static QStringList CustomColors();
    static void SetCustomColors(const QStringList& colors);

    // The standard colours offered, in list order.
    static const QList<QColor>& StandardColors();

signals:
    void ColorChanged(const QColor& color);

private:
    void Picked(int index);
    int IndexOf(const QColor& color) const;
    QColor color_ = Qt::black;
    int lastIndex_ = 0;
};
