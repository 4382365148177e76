#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

/// One stop of a track: a dot at the centre of its box and the two half-lines that join it to
/// its neighbours, so the halves of adjacent stops meet into one line.
struct StatusPainter
{
    bool isLast = false; ///< no line to the right
    bool isFirst = false; ///< no line to the left
    QColor nextColor; ///< the right half of the line
    QColor dotColor;
    QColor previousColor; ///< the left half of the line

    static constexpr qreal dotRadius = 8;
    static constexpr qreal lineWidth = 2;

    /// Paints into the box of `size` at the painter's origin.
    void paint(QPainter &painter, const QSizeF &size) const;

    friend bool operator==(const StatusPainter &, const StatusPainter &) = default;
};
