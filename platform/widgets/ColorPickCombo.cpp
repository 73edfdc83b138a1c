/*
 * Fills a combo box with colour swatches, each item carrying its colour as item data, and ends the
 * list with a special entry that asks for another colour. A pick by the user arrives in Picked,
 * which either takes the item's colour or calls AskColor, and both ways lead to SetSelectedColor.
 * That method adds an unknown colour to the list and records the row in lastIndex_, which Picked
 * needs when the question is cancelled.
 */
#include "platform/widgets/ColorPickCombo.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int OtherRole = Qt::UserRole + 1;

QIcon Swatch(const QColor& c)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(c);
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    // The one-pixel outline reaches one past the given size, so 15 by 11 frames the whole 16 by 12
    // picture.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

QColor AskWithQtDialog(const QColor& current, QWidget* parent)
{
    return QColorDialog::getColor(current, parent);
}

} // namespace

const QList<QColor>& TColorPickCombo::StandardColors()
{
    static const QList<QColor> colors{
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    return colors;
}

TColorPickCombo::TColorPickCombo(QWidget* parent) : QComboBox(parent), AskColor(AskWithQtDialog)
{
    for (const QColor& c : StandardColors())
        addItem(Swatch(c), c.name(QColor::HexRgb).toUpper(), c);
    addItem("steOtherColors");
    // The entry is known by this role and not by its text, so its caption can be translated
    // freely.
    setItemData(count() - 1, true, OtherRole);
    setCurrentIndex(0);
    setProperty("tag", 0);
    connect(this, &QComboBox::activated, this, &TColorPickCombo::Picked);
}

QString TColorPickCombo::OtherButtonCaption() const { return itemText(count() - 1); }
void TColorPickCombo::SetOtherButtonCaption(const QString& text) { setItemText(count() - 1, text); }

// The last row is left out because it holds no colour. Comparing rgb() ignores alpha, so a
// half-transparent red finds the red item.
int TColorPickCombo::IndexOf(const QColor& color) const
{
    for (int i = 0; i < count() - 1; ++i)
        if (itemData(i).value<QColor>().rgb() == color.rgb())
            return i;
    return -1;
}

void TColorPickCombo::SetSelectedColor(const QColor& color)
{
    int index = IndexOf(color);
    if (index < 0) {
        // The new colour takes the last row and pushes the other-colours entry down: with 17 items
        // it goes to row 16 and the entry moves to 17.
        index = count() - 1;
        insertItem(index, Swatch(color), color.name(QColor::HexRgb).toUpper(), color);
    }
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    lastIndex_ = index;
    // The localiser puts a combo back to its "tag" item after translating its items.
    setProperty("tag", index);
    if (color_.rgb() != color.rgb()) {
        color_ = color;
        emit ColorChanged(color_);
    }
}

void TColorPickCombo::Picked(int index)
{
    if (itemData(index, OtherRole).toBool()) {
        const QColor chosen = AskColor ? AskColor(color_, this) : QColor();
        if (!chosen.isValid()) {
            // The combo already shows the other-colours entry here, so a cancelled question has to
            // put the previous row back.
            const QSignalBlocker block(this);
            setCurrentIndex(lastIndex_);
            return;
        }
        SetSelectedColor(chosen);
        return;
    }
    SetSelectedColor(itemData(index).value<QColor>());
}

QStringList TColorPickCombo::CustomColors()
{
    QStringList out;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        out << QColorDialog::customColor(i).name(QColor::HexRgb).mid(1).toUpper();
    return out;
}

void TColorPickCombo::SetCustomColors(const QStringList& colors)
{
    // The shorter of the two lists sets the limit, and a text that is no colour leaves its slot
    // unchanged.
    for (int i = 0; i < QColorDialog::customCount() && i < colors.size(); ++i) {
        const QColor c(QStringLiteral("#") + colors[i]);
        if (c.isValid())
            QColorDialog::setCustomColor(i, c);
    }
}
