#pragma once
// Drawing of vector pictures: SVG through Qt Svg, enhanced metafiles through
// libemf2svg into Qt Svg. Any other content draws nothing.
#include <QByteArray>
#include <QRectF>
#include <QSize>

class QPainter;
struct TMetafile;

// The picture as SVG text: SVG as it is, an enhanced metafile converted; empty
// when the content is neither or cannot be converted.
QByteArray MetafileToSvg(const TMetafile& metafile);
// The size an SVG document declares (its width and height, else its view box);
// empty when the bytes are no SVG document.
QSize SvgDefaultSize(const QByteArray& svg);
// Whether the metafile can be drawn.
bool CanRenderMetafile(const TMetafile& metafile);
// Draws the picture scaled into the rectangle; false when it cannot be drawn.
bool RenderMetafile(QPainter& painter, const TMetafile& metafile, const QRectF& rect);
