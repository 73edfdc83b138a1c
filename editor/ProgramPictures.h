#pragma once
// The splash and about pictures of the editor, 400 x 200, drawn by code for this
// product: a globe with its graticule over a sea-blue ground and the product title.
#include <QImage>

QImage SplashPicture();
QImage AboutPicture();
