/*
 * Brings a held picture to SVG text first and lets Qt Svg parse, measure and paint that text, so
 * both known formats share the same drawing steps. An enhanced metafile has to pass the format
 * check before its bytes reach the converter. Nothing is kept between calls: the test and the
 * drawing each convert and parse afresh, and RenderMetafile does not depend on an earlier
 * CanRenderMetafile.
 */
#include "core/graphics/MetafileRenderer.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <emf2svg.h>

#include "core/graphics/EmfCheck.h"
#include "core/graphics/Metafile.h"

QByteArray MetafileToSvg(const TMetafile& metafile)
{
    switch (metafile.Format) {
    case TMetafileFormat::Svg:
        return QByteArray(reinterpret_cast<const char*>(metafile.Bytes.data()),
                          static_cast<qsizetype>(metafile.Bytes.size()));
    case TMetafileFormat::Emf: {
        if (!IsWellFormedEmf(metafile.Bytes))
            return {};
        // The converter reads its input without writing it, but takes it as char*.
        std::vector<char> input(metafile.Bytes.begin(), metafile.Bytes.end());
        char nameSpace[] = "";
        generatorOptions options{};
        options.nameSpace = nameSpace;
        options.verbose = false;
        options.emfplus = true;
        options.svgDelimiter = true;
        options.imgWidth = 0;
        options.imgHeight = 0;
        char* out = nullptr;
        size_t outLength = 0;
        const int ok = emf2svg(input.data(), input.size(), &out, &outLength, &options);
        QByteArray svg;
        if (ok && out != nullptr)
            svg = QByteArray(out, static_cast<qsizetype>(outLength));
        // The converter's buffer was copied into svg above and is released here on success and
        // failure alike; free accepts the null that out starts with.
        std::free(out);
        return svg;
    }
    case TMetafileFormat::Unknown:
        break;
    }
    return {};
}

QSize SvgDefaultSize(const QByteArray& svg)
{
    if (svg.isEmpty())
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    return renderer.defaultSize();
}

bool CanRenderMetafile(const TMetafile& metafile)
{
    const QByteArray svg = MetafileToSvg(metafile);
    return !svg.isEmpty() && QSvgRenderer(svg).isValid();
}

// Both failure checks come before the painter is touched, so after a false result the caller can
// still draw something else there.
bool RenderMetafile(QPainter& painter, const TMetafile& metafile, const QRectF& rect)
{
    const QByteArray svg = MetafileToSvg(metafile);
    if (svg.isEmpty())
        return false;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    // The picture fills the rectangle whatever its own proportions.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, rect);
    return true;
}
