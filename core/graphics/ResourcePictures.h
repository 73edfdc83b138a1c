#pragma once
// The program's own resource pictures, drawn by code for this product: the
// tool-button pictures (24 x 24 with alpha), the bitmaps of the ball symbol
// and the path editing ("BallWhite", "BallBlack", "PathPoint", "NoRG") and the
// 13 cursors of the editor's tools. Names are matched without regard to case.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

// A tool-button picture with transparency; null for an unknown name.
QImage ResourceButtonPicture(const QString& name);
// A 24-bit bitmap; null for an unknown name.
QImage ResourceBitmap(const QString& name);

struct TCursorPicture {
    QImage Image;      // 32 x 32 with transparency; null for an unknown name
    QPoint HotSpot;
};
TCursorPicture ResourceCursor(const QString& name);

// The names of every resource of each kind, as the program spells them.
QStringList ResourceButtonNames();
QStringList ResourceBitmapNames();
QStringList ResourceCursorNames();
