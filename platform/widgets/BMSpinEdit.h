#pragma once
// TBMSpinEdit: the edit control for floating-point values with a unit suffix that
// the dialogs of both programs use (opacity, smoothing, sizes, brightness ...).
// A text edit with up and down buttons, a thin gauge along its bottom edge that
// the mouse can drag, and a drop-down button that opens a track bar in a pop-up.
//
// Use: set the range, Increment, Precision and ValueUnit, then Value; listen to
// Changed (not emitted while Loading is set, as when a dialog fills its controls).
// Value reads the text: an empty or unreadable text shows and gives MinValue.
// Writing Value limits it to MinValue..MaxValue (no limit when they are equal).
// The number rules are in SpinEditText.h.
#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

class QLineEdit;
class QSlider;
class QToolButton;
class TBMSpinEdit;

// The gauge strip along the bottom of the spin edit.
class TBMAGauge : public QWidget {
    Q_OBJECT
public:
    explicit TBMAGauge(TBMSpinEdit* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetFromMouse(int x);
    TBMSpinEdit* owner_;
    bool dragging_ = false;
};

// The pop-up window that holds the track bar.
class TPopupForm : public QFrame {
    Q_OBJECT
public:
    explicit TPopupForm(TBMSpinEdit* owner);
    QSlider* TrackBar() const { return trackBar_; }
    // The track bar position 0..1000 under a point of the pop-up: the offset along the
    // channel less half the thumb, over the channel's length less the thumb.
    int PositionAt(QPoint popupPos) const;
    // Moves the pop-up so that the thumb is centred under the screen point.
    void CentreThumbAt(QPoint globalPos);

protected:
    void hideEvent(QHideEvent* event) override;
    // While the pop-up is open the mouse drags the value; releasing closes it.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSlider* trackBar_;
    TBMSpinEdit* owner_;
};

class TBMSpinEdit : public QWidget {
    Q_OBJECT
public:
    enum class TOrientation { Horizontal, Vertical };

    explicit TBMSpinEdit(QWidget* parent = nullptr);

    double Value() const;
    // The value the text stands for (MinValue when unreadable) without touching the
    // text: what the gauge shows while the user is still typing.
    double ShownValue() const;
    void SetValue(double value);
    QString Text() const;
    void SetText(const QString& text);

    double MinValue() const { return minValue_; }
    double MaxValue() const { return maxValue_; }
    void SetMinValue(double v);
    void SetMaxValue(double v);
    void SetRange(double minValue, double maxValue);
    double GaugeMinValue = 0, GaugeMaxValue = 0;
    double Increment = 1;
    double IncrementGauge = 0;
    double GaugeAroundCenter = 0;
    QString ValueUnit() const { return unit_; }
    void SetValueUnit(const QString& unit);
    int Precision() const { return precision_; }
    void SetPrecision(int precision);
    QColor GuageBeginColor;
    QColor GuageEndColor = Qt::red;
    int GuageHeight() const { return gaugeHeight_; }
    void SetGuageHeight(int height);
    int TrackBarWidth() const { return trackBarWidth_; }
    void SetTrackBarWidth(int width);  // limited to 50..300
    TOrientation TrackBarOrientation = TOrientation::Horizontal;
    bool TrackBarEnabled() const { return trackBarEnabled_; }
    void SetTrackBarEnabled(bool enabled);
    // Cut and paste reach the text only with this set (and not read-only).
    bool EditorEnabled = false;
    bool AutoSelect = true;
    // While set (a dialog filling its controls) Changed is not emitted.
    bool Loading = false;

    // The buttons and arrow keys.
    void StepUp();
    void StepDown();
    // Opens and closes the track bar pop-up.
    void DropDown();
    void CloseUp();
    // Sets the value from a position 0..1000 of the track bar.
    void SetFromTrack(int position);

    QLineEdit* Edit() const { return edit_; }
    TBMAGauge* Gauge() const { return gauge_; }
    TPopupForm* Popup() const { return popup_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    QToolButton* DropButton() const { return drop_; }

signals:
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    void Step(double value);
    void Write(double value, bool keepCaret = false);
    void Typed();
    char Separator() const;

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    QToolButton* drop_;
    TBMAGauge* gauge_;
    TPopupForm* popup_;
    double minValue_ = 0, maxValue_ = 100;
    QString unit_;
    int precision_ = 2;
    int gaugeHeight_ = 5;
    int trackBarWidth_ = 150;
    bool trackBarEnabled_ = true;
    double lastValue_ = 0;
};
