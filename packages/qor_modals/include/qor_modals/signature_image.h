#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

/// One stroke of a signature: the pen's path (a move to the first point, then a line to each
/// further point) and the pen's width at every point of it.
struct SignatureStroke
{
    QPainterPath path;
    std::vector<qreal> widths;

    void start(const QPointF &point, qreal width);
    void extend(const QPointF &point, qreal width);
    [[nodiscard]] int pointCount() const { return int(widths.size()); }
};
using SignatureStrokes = std::vector<SignatureStroke>;

/// Smallest and largest pen width of a stroke.
inline constexpr qreal minimumStrokeWidth = 1;
inline constexpr qreal maximumStrokeWidth = 10;

/// Paints the strokes with round ends, each segment in the width of its end point.
void paintStrokes(QPainter &painter, const SignatureStrokes &strokes, const QColor &ink);

/// The strokes scaled to fit a white square of `side` pixels (keeping their proportions,
/// centred), as PNG bytes; empty without strokes.
[[nodiscard]] QByteArray renderSignaturePng(
    const SignatureStrokes &strokes, const QColor &ink, int side = 1024);

/// The font the stamp is written in: the application's sans font at 24 pixels.
[[nodiscard]] QFont stampFont();

/// Decodes `png`, writes `stamp` on it as a text block centred on the image (one line per line
/// break) and encodes the result as BMP. Nothing when the bytes are no readable image.
[[nodiscard]] std::optional<QByteArray> stampedSignatureBmp(
    const QByteArray &png, const QString &stamp, const QColor &ink, const QFont &font);
