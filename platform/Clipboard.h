#pragma once
// The system clipboard as the program uses it: a picture, or a whole content of
// several formats at once (our own objects beside text and a picture for other
// programs). The Qt clipboard serves the programs; tests install the in-memory twin.
#include <QImage>
#include <QMimeData>

#include <memory>

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // Replaces the clipboard's content by the picture; false when the clipboard
    // cannot be opened (nothing is put then).
    virtual bool SetImage(const QImage& image) = 0;
    virtual bool HasImage() const = 0;
    // The picture on the clipboard; a null image when there is none.
    virtual QImage Image() const = 0;
    // Replaces the content by all formats of the data; false as SetImage.
    virtual bool SetMimeData(std::unique_ptr<QMimeData> data) = 0;
    // The content; nullptr when the clipboard is empty or cannot be read.
    virtual const QMimeData* MimeData() const = 0;
};

// The clipboard of the desktop session (QGuiApplication::clipboard()).
class QtClipboard : public ClipboardService {
public:
    bool SetImage(const QImage& image) override;
    bool HasImage() const override;
    QImage Image() const override;
    bool SetMimeData(std::unique_ptr<QMimeData> data) override;
    const QMimeData* MimeData() const override;
};

// A clipboard that lives in memory only.
class MemoryClipboard : public ClipboardService {
public:
    bool SetImage(const QImage& image) override;
    bool HasImage() const override { return data_ && data_->hasImage(); }
    QImage Image() const override;
    bool SetMimeData(std::unique_ptr<QMimeData> data) override;
    const QMimeData* MimeData() const override { return data_.get(); }
    void Clear() { data_.reset(); }
    // When set, the setters fail as a clipboard held by another program would.
    bool Locked = false;

private:
    std::unique_ptr<QMimeData> data_;
};

// The clipboard in use: the Qt clipboard unless another one was installed.
ClipboardService& Clipboard();
// Installs a clipboard (nullptr goes back to the Qt clipboard); the caller keeps ownership.
void SetClipboardService(ClipboardService* service);
