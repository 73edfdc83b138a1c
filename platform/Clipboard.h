#pragma once
// The system clipboard as the program uses it: one picture at a time. The Qt
// clipboard serves the programs; tests install the in-memory twin.
#include <QImage>

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // Replaces the clipboard's content by the picture; false when the clipboard
    // cannot be opened (nothing is put then).
    virtual bool SetImage(const QImage& image) = 0;
    virtual bool HasImage() const = 0;
    // The picture on the clipboard; a null image when there is none.
    virtual QImage Image() const = 0;
};

// The clipboard of the desktop session (QGuiApplication::clipboard()).
class QtClipboard : public ClipboardService {
public:
    bool SetImage(const QImage& image) override;
    bool HasImage() const override;
    QImage Image() const override;
};

// A clipboard that lives in memory only.
class MemoryClipboard : public ClipboardService {
public:
    bool SetImage(const QImage& image) override;
    bool HasImage() const override { return !image_.isNull(); }
    QImage Image() const override { return image_; }
    void Clear() { image_ = QImage(); }
    // When set, SetImage fails as a clipboard held by another program would.
    bool Locked = false;

private:
    QImage image_;
};

// The clipboard in use: the Qt clipboard unless another one was installed.
ClipboardService& Clipboard();
// Installs a clipboard (nullptr goes back to the Qt clipboard); the caller keeps ownership.
void SetClipboardService(ClipboardService* service);
