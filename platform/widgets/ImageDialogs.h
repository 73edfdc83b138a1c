#pragma once
// The picture dialogs: an open dialog with a preview pane (and, in map style, a
// preview of the picture that belongs to a chosen map document) and a save
// dialog whose filter list the caller sets.
#include <QFileDialog>
#include <QImage>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;
class QToolButton;

class TOpenImageDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenImageDialog(QWidget* parent = nullptr);

    // Only the size label and the preview switch stay visible.
    bool CustomStyle = false;
    // The preview shows the picture that MapPictureLookup names for the file.
    bool MapStyle = false;
    std::function<QString(const QString&)> MapPictureLookup;
    // Reads a picture for the preview; Qt's image readers unless set.
    std::function<QImage(const QString&)> PreviewLoader;

    // Run when the dialog opens (also from showEvent).
    void OnOpen();
    // What the preview shows for a selected file.
    void SelectionChanged(const QString& fileName);
    QString PreviewedFile() const { return previewed_; }
    // The file whose picture the preview shows.
    QString ShownFile() const { return lastShown_; }

    QLabel* PreviewLabel = nullptr;
    QLabel* SizeLabel = nullptr;
    QCheckBox* PreviewCheck = nullptr;
    QSpinBox* FrameSelector = nullptr;
    QLabel* ColorDepthLabel = nullptr;
    QLabel* ResolutionLabel = nullptr;
    QLabel* CompressionLabel = nullptr;
    QLabel* FileSizeLabel = nullptr;
    QToolButton* PreviewButton1 = nullptr;
    QToolButton* PreviewButton2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString previewed_;
    QString lastShown_;
    bool opened_ = false;
};

class TSaveImageDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TSaveImageDialog(QWidget* parent = nullptr);
};
