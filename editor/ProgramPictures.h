#pragma once
// The splash and about pictures of the editor, 400 x 200, drawn by code for this
// product: a globe with its graticule over a sea-blue ground, the product title and a
// line in the interface language (so the localisation table is loaded first).
#include <QImage>

QImage SplashPicture();
QImage AboutPicture();
