#pragma once
// The dash and cap lists of the path style dialog: each of the five entries is a
// line sample drawn with the path renderer's own pen (its dash patterns and end
// caps), in the list itself and in the closed combo box.
#include <QComboBox>
#include <QStyledItemDelegate>

#include <cstdint>

class QPainter;

enum class TPathSampleKind {
    Dash,   // round caps, the entry's dash kind
    Start,  // solid, round end, the entry's start cap
    End,    // solid, round start, the entry's end cap
};

// The entry's sample in the rectangle: the background in the highlight colour
// when selected (else the base colour), then a line 5 pixels wide from 8 pixels
// inside the left edge to 8 pixels inside the right edge across the middle, in
// the highlighted-text colour when selected (else the text colour).
void PaintPathSample(QPainter& painter, const QRect& rect, TPathSampleKind kind, int32_t entry, bool selected,
                     const QPalette& palette);

class TPathSampleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TPathSampleDelegate(TPathSampleKind kind, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TPathSampleKind kind_;
};

// A list of the five entries 0..4, each 18 pixels high.
class TPathSampleCombo : public QComboBox {
    Q_OBJECT
public:
    TPathSampleCombo(TPathSampleKind kind, QWidget* parent);
    TPathSampleKind Kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPathSampleKind kind_;
};
