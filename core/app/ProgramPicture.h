#pragma once
// The pictures of the programs' splash and about windows, drawn by code for
// this product: a globe with its graticule over a sea-blue ground, the product
// name, the product title and a line in the interface language.
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

// An orthographic globe of radius r at c, tilted 20 degrees, with land-coloured
// patches and a 30-degree graticule.
void DrawProgramGlobe(QPainter& p, QPointF c, double r);
// 400 x 200.
QImage ProgramPicture(const QString& productTitle, const QString& subtitle);
