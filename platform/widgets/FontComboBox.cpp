/*
 * Lists font families in a combo box, with the recently chosen ones in the first usedCount_ rows
 * and the sorted list below them. Fill builds the rows from FontLister, and each row keeps its
 * full text ("Arial=TA") in a role of its own, from which the type is read later. Choose
 * rearranges the rows after a pick, and UpdateItemLooks then sets fonts and colours again, since
 * these depend on the row, on usedCount_ and on whether the list is open. Opening the list also
 * places and shows the sample window, which follows the highlighted row until the list closes.
 */
#include "platform/widgets/FontComboBox.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int FullTextRole = Qt::UserRole + 1;
constexpr int UsedRole = Qt::UserRole + 2;

// The small pictures of the font types, drawn for this program.
QIcon TypeIcon(const QString& type)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = type == "TA" ? QColor(30, 90, 160) : type == "TS" ? QColor(150, 60, 40) : QColor(90, 90, 90);
    p.setPen(QPen(colour, 1));
    p.setBrush(colour.lighter(180));
    // The half-pixel offset puts the one-pixel outline on the middle of the pixels, so it is drawn
    // sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f("Liberation Serif", 8, QFont::Bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, type == "TS" ? "\u03A9" : type == "TA" ? "T" : "R");
    return QIcon(pixmap);
}

} // namespace

// The scalable test comes first, so a bitmap family is "R" even if it has symbol characters; "TS"
// and "TA" divide the scalable ones.
std::vector<TFontFace> InstalledFontFaces()
{
    std::vector<TFontFace> faces;
    for (const QString& family : QFontDatabase::families()) {
        if (family.startsWith('@'))
            continue;
        QString type;
        if (!QFontDatabase::isScalable(family))
            type = "R";
        else if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            type = "TS";
        else
            type = "TA";
        faces.push_back({family, type});
    }
    return faces;
}

TFormExampleFont::TFormExampleFont(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("FormExampleFont");
    // The window opens beside the open list and must not take the activation from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    PanelFontName = new QLabel(this);
    PanelFontName->setObjectName("PanelFontName");
    PanelFontName->setFixedHeight(15);
    PanelPreview = new QLabel(this);
    PanelPreview->setObjectName("PanelPreview");
    PanelPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelPreview->setAlignment(Qt::AlignCenter);
    PanelPreview->setAutoFillBackground(true);
    PanelPreview->setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(PanelFontName);
    layout->addWidget(PanelPreview, 1);
    resize(240, 50);
}

void TFormExampleFont::ShowFont(const QString& name, bool symbol, const QString& sample, bool showName)
{
    PanelFontName->setText(name);
    PanelFontName->setVisible(showName);
    QFont f(name, 24, QFont::Bold);
    // A symbol font would show pictures in place of the sample's letters, so the sample uses this
    // window's own family, still at 24 points and bold.
    if (symbol)
        f.setFamily(font().family());
    PanelPreview->setFont(f);
    PanelPreview->setText(sample.isEmpty() ? QString("AaBbYyZz") : sample);
}

TscFontComboBox::TscFontComboBox(QWidget* parent) : QComboBox(parent), FontLister(InstalledFontFaces)
{
    setObjectName("FontComboBox");
    setMaxVisibleItems(12);
    resize(200, sizeHint().height());
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    setIconSize(QSize(16, 16));
    // The combo is the parent and so deletes the preview, although it is a window of its own.
    preview_ = new TFormExampleFont(this);
    preview_->hide();
    connect(this, &QComboBox::highlighted, this, &TscFontComboBox::ShowPreviewOf);
    connect(this, &QComboBox::activated, this, [this](int) {
        // Picking from the list, or the arrow keys on the closed combo.
        Choose();
    });
    Fill();
}

// The signals are blocked because clearing and filling change the current index, which is not a
// choice by the user. fontName_ keeps its value.
void TscFontComboBox::Fill()
{
    usedCount_ = 0;
    const QSignalBlocker block(this);
    clear();
    std::vector<TFontFace> faces = FontLister ? FontLister() : std::vector<TFontFace>{};
    std::erase_if(faces, [this](const TFontFace& f) {
        if (f.Name.startsWith('@'))
            return true;
        // Each type becomes its bit of FontTypes, and an unknown type becomes 0 and is dropped.
        // With the default 1 | 2 = 3, a bitmap face gives 3 & 4 = 0 and is left out too.
        const int wanted = f.Type == "TA" ? ftTrueTypeAnsi : f.Type == "TS" ? ftTrueTypeSymbol : f.Type == "R" ? ftRaster : 0;
        return !(FontTypes & wanted);
    });
    std::sort(faces.begin(), faces.end(), [](const TFontFace& a, const TFontFace& b) {
        return QString::compare(a.Name + "=" + a.Type, b.Name + "=" + b.Type, Qt::CaseInsensitive) < 0;
    });
    for (const TFontFace& f : faces) {
        addItem(ShowImagesFontType ? TypeIcon(f.Type) : QIcon(), f.Name);
        setItemData(count() - 1, f.Name + "=" + f.Type, FullTextRole);
    }
    UpdateItemLooks();
}

QString TscFontComboBox::ItemFullText(int index) const { return itemData(index, FullTextRole).toString(); }

// Must run after any change to the rows, usedCount_ or listOpen_. An empty QVariant removes a font
// or colour that an earlier call set on the row.
void TscFontComboBox::UpdateItemLooks()
{
    for (int i = 0; i < count(); ++i) {
        const QString full = ItemFullText(i);
        const bool symbol = full.endsWith("=TS");
        // The name of a symbol font would be unreadable in its own face, so it is drawn in the
        // combo's font.
        if (ShowPreviewInList && !symbol)
            setItemData(i, QFont(itemText(i), font().pointSize()), Qt::FontRole);
        else
            setItemData(i, QVariant(), Qt::FontRole);
        const bool used = MoveUsedToTop && i < usedCount_;
        setItemData(i, used, UsedRole);
        // The colour is set while the list is open and removed afterwards, so the closed combo
        // shows its text in the normal colour.
        setItemData(i, used && listOpen_ ? QVariant(ColorUsed) : QVariant(), Qt::ForegroundRole);
    }
    if (ShowPreviewInEdit && currentIndex() >= 0 && !ItemFullText(currentIndex()).endsWith("=TS"))
        setFont(QFont(itemText(currentIndex()), font().pointSize()));
}

void TscFontComboBox::SetFontName(const QString& name)
{
    for (int i = 0; i < count(); ++i) {
        if (ItemFullText(i).contains(name + "=")) {
            const QSignalBlocker block(this);
            setCurrentIndex(i);
            Choose();
            return;
        }
    }
}

// A row that is already among the used ones moves to the top and the count stays. A row from the
// list below is copied to the top, its sorted entry stays, and the count grows by one. At row 0
// nothing is moved.
void TscFontComboBox::Choose()
{
    int index = currentIndex();
    if (index < 0)
        return;
    listOpen_ = false;
    if (MoveUsedToTop && index > 0) {
        // Text and icon are read before the rows change, because an insertion at 0 shifts the
        // index.
        const QString full = ItemFullText(index);
        const QString name = itemText(index);
        const QIcon icon = itemIcon(index);
        const QSignalBlocker block(this);
        if (index < usedCount_) {
            removeItem(index);
            insertItem(0, icon, name);
        } else {
            insertItem(0, icon, name);
            ++usedCount_;
        }
        // The new row has just an icon and a name; without the full text its type would be lost to
        // UpdateItemLooks and SetFontName.
        setItemData(0, full, FullTextRole);
        // With MaxUsed 5, a sixth used font makes the count 6, and row 5, the one chosen longest
        // ago, is removed.
        if (MaxUsed > 0 && usedCount_ > MaxUsed) {
            removeItem(MaxUsed);
            --usedCount_;
        }
        setCurrentIndex(0);
        index = 0;
    }
    fontName_ = itemText(currentIndex());
    UpdateItemLooks();
    emit FontChosen(fontName_);
}

// QRect::right() and bottom() are the last pixels inside, hence the + 1. For a combo at 1700 and
// 200 wide, a preview 240 wide on a screen of 1920 would start at 1900 and end at 2140, so it goes
// to 1700 - 240 = 1460. The two directions are decided separately.
QPoint TscFontComboBox::PreviewPosition(const QRect& combo, const QSize& preview, const QRect& screen)
{
    QPoint at(combo.right() + 1, combo.bottom() + 1);
    if (at.x() + preview.width() > screen.right() + 1)
        at.setX(combo.left() - preview.width());
    if (at.y() + preview.height() > screen.bottom() + 1)
        at.setY(combo.top() - preview.height());
    return at;
}

void TscFontComboBox::showPopup()
{
    // Set before the looks are updated, or the used fonts would not get their colour.
    listOpen_ = true;
    UpdateItemLooks();
    if (ShowPreview) {
        preview_->setFixedSize(PreviewWidth, PreviewHeight);
        const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
        const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
        preview_->move(PreviewPosition(onScreen, preview_->size(), area));
        // Shows the current font first; the highlighted signal changes the sample from then on.
        ShowPreviewOf(currentIndex());
        preview_->show();
    }
    QComboBox::showPopup();
}

void TscFontComboBox::hidePopup()
{
    QComboBox::hidePopup();
    preview_->hide();
    listOpen_ = false;
    UpdateItemLooks();
}

void TscFontComboBox::ShowPreviewOf(int index)
{
    // An empty combo has the current index -1, and the preview then keeps its contents.
    if (index < 0 || index >= count())
        return;
    preview_->ShowFont(itemText(index), ItemFullText(index).endsWith("=TS"), PreviewText, ShowPreviewFontName);
}
