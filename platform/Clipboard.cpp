#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* m = cb ? cb->mimeData() : nullptr;
    return m && m->hasImage();
}

QImage QtClipboard::Image() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->image() : QImage();
}

bool MemoryClipboard::SetImage(const QImage& image)
{
    if (Locked)
        return false;
    image_ = image;
    return true;
}

namespace {
ClipboardService* g_installed = nullptr;
}

ClipboardService& Clipboard()
{
    static QtClipboard qtClipboard;
    return g_installed ? *g_installed : qtClipboard;
}

void SetClipboardService(ClipboardService* service) { g_installed = service; }
