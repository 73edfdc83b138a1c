/*
 * Draws short line samples for a combo box whose entries have no text. One painting routine
 * renders a straight path piece into a coverage mask and blends it onto the background. The item
 * delegate calls it for the rows of the open list and the combo box for its closed field, so both
 * look alike. The row number itself goes in as the dash or cap kind, so the order of the rows is
 * the numeric order of the kinds.
 */
#include "ui/PathSampleCombo.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "core/graphics/PathPen.h"

namespace {

constexpr int kSampleItemHeight = 18;
constexpr int kSamplePenWidth = 5;
constexpr int kSampleInset = 8;
constexpr int kSampleEntries = 5;

// One property follows the entry and the rest stay solid and round: kind Start with entry 2 gives
// a solid line with start cap 2 and a round end.
TPath SampleStyle(TPathSampleKind kind, int32_t entry)
{
    TPath style;
    style.Width = kSamplePenWidth;
    style.DashKind = pdkSolid;
    style.StartCap = pckRound;
    style.EndCap = pckRound;
    switch (kind) {
    case TPathSampleKind::Dash:
        style.DashKind = entry;
        break;
    case TPathSampleKind::Start:
        style.StartCap = entry;
        break;
    case TPathSampleKind::End:
        style.EndCap = entry;
        break;
    }
    return style;
}

} // namespace

void PaintPathSample(QPainter& painter, const QRect& rect, TPathSampleKind kind, int32_t entry, bool selected,
                     const QPalette& palette)
{
    painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    // At a width of 16 or less the two insets meet and no line is left; the background is painted
    // by then.
    if (rect.width() <= 2 * kSampleInset || rect.height() <= 0)
        return;
    TPathLayerMask mask(rect.width(), rect.height());
    TPathPiece piece;
    const double middle = rect.height() / 2.0;
    piece.Points = {QPointF(kSampleInset, middle), QPointF(rect.width() - kSampleInset, middle)};
    piece.StartDirection = QPointF(1, 0);
    piece.EndDirection = QPointF(1, 0);
    const QRect covered = mask.Paint(piece, SampleStyle(kind, entry), 0.0);
    if (covered.isEmpty())
        return;
    // The coverage becomes the alpha of the line's colour.
    QImage line(covered.size(), QImage::Format_ARGB32_Premultiplied);
    const QColor colour = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    for (int y = 0; y < covered.height(); ++y) {
        const uint8_t* coverage = mask.Row(covered.top() + y) + covered.left();
        auto* out = reinterpret_cast<QRgb*>(line.scanLine(y));
        for (int x = 0; x < covered.width(); ++x) {
            const int a = coverage[x];
            // The premultiplied format wants each channel scaled by alpha: red 200 at coverage 128
            // is stored as 100.
            out[x] = qRgba(colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255, a);
        }
    }
    painter.drawImage(rect.topLeft() + covered.topLeft(), line);
}

TPathSampleDelegate::TPathSampleDelegate(TPathSampleKind kind, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind)
{
}

void TPathSampleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    PaintPathSample(*painter, option.rect, kind_, index.row(), selected, option.palette);
    painter->restore();
}

QSize TPathSampleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kSampleItemHeight);
}

TPathSampleCombo::TPathSampleCombo(TPathSampleKind kind, QWidget* parent) : QComboBox(parent), kind_(kind)
{
    // The items exist for their index alone; the delegate does not read their text.
    for (int i = 0; i < kSampleEntries; ++i)
        addItem(QString());
    // setItemDelegate does not take ownership, so the combo box is made the delegate's parent.
    setItemDelegate(new TPathSampleDelegate(kind, this));
    setMinimumWidth(110);
}

void TPathSampleCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Without a current entry the index is -1, and the field stays as the style drew it.
    if (currentIndex() >= 0)
        PaintPathSample(painter, field, kind_, currentIndex(), false, palette());
}
