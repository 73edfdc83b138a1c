/*
 * Provides the clipboard in two forms, one over Qt's session clipboard and one over a QMimeData
 * held in memory, and decides which of them callers of Clipboard() get. In the in-memory form a
 * picture takes the same SetMimeData path as mixed content, so Locked is tested in one place.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool QtClipboard::SetImage(const QImage& image)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->setImage(image);
    return true;
}

bool QtClipboard::HasImage() const
{
    const QMimeData* m = MimeData();
    return m && m->hasImage();
}

QImage QtClipboard::Image() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->image() : QImage();
}

bool QtClipboard::SetMimeData(std::unique_ptr<QMimeData> data)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->setMimeData(data.release());   // the clipboard owns it now
    return true;
}

const QMimeData* QtClipboard::MimeData() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->mimeData() : nullptr;
}

bool MemoryClipboard::SetImage(const QImage& image)
{
    auto data = std::make_unique<QMimeData>();
    // A null image leaves the data without an image format, so HasImage() answers false
    // afterwards.
    if (!image.isNull())
        data->setImageData(image);
    return SetMimeData(std::move(data));
}

QImage MemoryClipboard::Image() const
{
    return data_ && data_->hasImage() ? qvariant_cast<QImage>(data_->imageData()) : QImage();
}

bool MemoryClipboard::SetMimeData(std::unique_ptr<QMimeData> data)
{
    if (Locked)
        return false;
    data_ = std::move(data);
    return true;
}

namespace {
ClipboardService* g_installed = nullptr;
}

ClipboardService& Clipboard()
{
    // Built on the first call even if another service is installed; it holds no state of its own.
    static QtClipboard qtClipboard;
    return g_installed ? *g_installed : qtClipboard;
}

void SetClipboardService(ClipboardService* service) { g_installed = service; }
