/*
 * Collects pen strokes point by point, paints them and turns them into image bytes. A stroke holds
 * a path and a list of widths, one per point, which start and extend grow in step. paintStrokes
 * reads the two side by side, both for the canvas on screen and for the PNG, so the two look
 * alike. renderSignaturePng fits the strokes into a white square; stampedSignatureBmp takes PNG
 * bytes, writes a text across them and returns a BMP.
 */
#include <qor_modals/signature_image.h>

#include <qor_themes/material_icons.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>

void SignatureStroke::start(const QPointF &point, qreal width)
{
    path = QPainterPath(point);
    widths = {width};
}

void SignatureStroke::extend(const QPointF &point, qreal width)
{
    // A line added to an empty path would begin with a point at the origin, leaving the path one
    // element longer than the widths. The first point therefore goes through start.
    if (widths.empty()) {
        start(point, width);
        return;
    }
    path.lineTo(point);
    widths.push_back(width);
}

void paintStrokes(QPainter &painter, const SignatureStrokes &strokes, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink);
    // Segments are drawn one at a time because each has its own width, so round caps are what fill
    // the joints between them.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (const SignatureStroke &stroke : strokes) {
        // The smaller count keeps both lookups in range; an empty stroke gives 0 and draws
        // nothing.
        const int count = std::min(stroke.path.elementCount(), stroke.pointCount());
        if (count == 1) {
            // A tap leaves a dot as wide as the pen.
            const qreal radius = stroke.widths.front() / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawEllipse(QPointF(stroke.path.elementAt(0)), radius, radius);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        for (int i = 1; i < count; ++i) {
            // A segment takes the width of the point it ends at, so the first point's own width
            // shows only in a tap.
            pen.setWidthF(stroke.widths[size_t(i)]);
            painter.setPen(pen);
            painter.drawLine(
                QPointF(stroke.path.elementAt(i - 1)), QPointF(stroke.path.elementAt(i)));
        }
    }
    painter.restore();
}

QByteArray renderSignaturePng(const SignatureStrokes &strokes, const QColor &ink, int side)
{
    QRectF bounds;
    for (const SignatureStroke &stroke : strokes) {
        if (stroke.widths.empty())
            continue;
        // Ink reaches half a pen width beyond the path. Without this the border would be cut off,
        // and a tap, whose path has no extent, would count as nothing drawn.
        const qreal reach = *std::max_element(stroke.widths.begin(), stroke.widths.end()) / 2;
        const QRectF box = stroke.path.boundingRect().adjusted(-reach, -reach, reach, reach);
        bounds = bounds.isNull() ? box : bounds.united(box);
    }
    if (bounds.isNull())
        return {};

    // A dot or a single line would otherwise be blown up to fill the whole image.
    constexpr qreal smallestSide = 64;
    if (bounds.width() < smallestSide || bounds.height() < smallestSide) {
        const QPointF centre = bounds.center();
        bounds.setWidth(std::max(bounds.width(), smallestSide));
        bounds.setHeight(std::max(bounds.height(), smallestSide));
        bounds.moveCenter(centre);
    }

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        const qreal margin = side / 32.0;
        // With a side of 512 the margin is 16 and 480 pixels remain, so strokes of 240 by 96 are
        // scaled by min(2, 5) = 2.
        const qreal scale
            = std::min((side - 2 * margin) / bounds.width(), (side - 2 * margin) / bounds.height());
        QPainter painter(&image);
        // These apply to a point from the last to the first: the centre of the strokes goes to the
        // origin, is scaled there, then lands in the middle of the image.
        painter.translate(side / 2.0, side / 2.0);
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        paintStrokes(painter, strokes, ink);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QFont stampFont()
{
    loadApplicationFonts();
    QFont font(QStringLiteral("Open Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(24);
    return font;
}

// Gives nothing when the bytes do not decode as a PNG or the BMP cannot be written.
std::optional<QByteArray> stampedSignatureBmp(
    const QByteArray &png, const QString &stamp, const QColor &ink, const QFont &font)
{
    QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return std::nullopt;
    // A PNG may decode to an indexed format, on which QPainter cannot draw.
    image.convertTo(QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(image.rect(), Qt::AlignCenter, stamp);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return std::nullopt;
    return bytes;
}
