#pragma once
// The film size and frame rate of the film dialogs: width and height edits,
// the rate edit, and the lists of the output's standard sizes and rates
// (each led by "steAdjusted" for a size or rate typed by hand).
#include <QFrame>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QSpinBox;
class TAnimationSettings;
class TAnimationOutput;

class TSettingsFormatFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSettingsFormatFrame(QWidget* parent = nullptr);

    static constexpr int32_t MinWidth = 20;
    static constexpr int32_t MinHeight = 10;

    // Shows the settings' size and rate; with adoptFormatRate the rate of the
    // standard size found for the size replaces the settings' rate.
    void Fill(TAnimationSettings& settings, const TAnimationOutput& output, bool adoptFormatRate);
    // At least 20 x 10.
    void GetSize(int32_t& width, int32_t& height) const;
    void SetSize(int32_t width, int32_t height);
    // The typed rate within 1..100 (1 for a text that is no number).
    double GetFrameRate() const;
    void SetFrameRate(double rate);
    void UpdateRateEdit();

    void WidthEditExit();
    void HeightEditExit();
    void FrameRateEditExit();
    void SizeBoxSelect(int index);
    void FrameRateBoxSelect(int index);

    QSpinBox* WidthEdit;
    QSpinBox* HeightEdit;
    QLineEdit* FrameRateEdit;
    QComboBox* SizeBox;
    QComboBox* FrameRateBox;

signals:
    // The rate was chosen or typed: the dialog re-displays its time edit.
    void FrameRateChanged(double rate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeEdited();
    TAnimationSettings* settings_ = nullptr;
    const TAnimationOutput* output_ = nullptr;
    bool writingSize_ = false;
};
