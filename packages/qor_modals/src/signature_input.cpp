/*
 * Lets the user draw a signature with the mouse or a pen, and clear it with a button. A press runs
 * begin, which opens a stroke; moves run follow, which chooses a width and adds a point; the
 * release runs end. The width comes from pressure for a pen and from speed for a mouse, and is
 * smoothed against the previous one kept in _lastWidth. The canvas holds the strokes, while
 * SignatureInput places it under the button, hands the strokes out by reference and passes on
 * strokesChanged.
 */
#include <qor_modals/signature_input.h>

#include "signature_canvas_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#if QT_CONFIG(tabletevent)
#include <QTabletEvent>
#endif
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Pen width on touching down, before the pointer has moved.
constexpr qreal startWidth = 4;
// How much of a new width a stroke takes per point; the rest is the previous width, so the
// line swells and thins smoothly instead of jumping with every uneven mouse event.
constexpr qreal widthFollow = 0.4;
} // namespace

SignatureCanvas::SignatureCanvas(QWidget *parent)
    : QWidget(parent)
{
    // Holds because paintEvent fills the whole widget with white, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

void SignatureCanvas::clear()
{
    _strokes.clear();
    // Ends a stroke in progress too, so moves with the button still held draw nothing until the
    // next press.
    _isDrawing = false;
    update();
    Q_EMIT strokesChanged();
}

void SignatureCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintStrokes(painter, _strokes, Qt::black);
    painter.setPen(QPen(currentTheme(this).colorScheme.outline, 1));
    painter.setBrush(Qt::NoBrush);
    // The outline runs through the centres of the border pixels, from 0.5 to 399.5 at a width of
    // 400, and so stays inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SignatureCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    begin(event->position(), startWidth, event->timestamp());
}

void SignatureCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // A move event names no button of its own, so the held ones are asked for.
    if (_isDrawing && (event->buttons() & Qt::LeftButton))
        follow(event->position(), std::nullopt, event->timestamp());
}

void SignatureCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        end();
}

#if QT_CONFIG(tabletevent)
void SignatureCanvas::tabletEvent(QTabletEvent *event)
{
    const qreal pressure = std::clamp(event->pressure(), 0.0, 1.0);
    switch (event->type()) {
    case QEvent::TabletPress:
        // Pressure 0 gives the minimum width and 1 the maximum. It is taken unsmoothed, as a new
        // stroke has no previous width.
        begin(event->position(),
            minimumStrokeWidth + (maximumStrokeWidth - minimumStrokeWidth) * pressure,
            event->timestamp());
        break;
    case QEvent::TabletMove:
        if (_isDrawing)
            follow(event->position(), pressure, event->timestamp());
        break;
    case QEvent::TabletRelease:
        end();
        break;
    default:
        break;
    }
    // Accepted, so Qt does not replay the pen as a mouse and draw every point twice.
    event->accept();
}
#endif

void SignatureCanvas::begin(const QPointF &point, qreal width, quint64 timestamp)
{
    SignatureStroke stroke;
    stroke.start(point, width);
    // follow extends the last stroke in the list, so the new one must be there before the first
    // move.
    _strokes.push_back(std::move(stroke));
    _isDrawing = true;
    _lastPoint = point;
    _lastTimestamp = timestamp;
    _lastWidth = width;
    update();
    // Sent once as a stroke begins; the points follow adds later send no signal.
    Q_EMIT strokesChanged();
}

void SignatureCanvas::follow(const QPointF &point, std::optional<qreal> pressure, quint64 timestamp)
{
    // Leaving before _lastTimestamp is set lets the time spent standing still count towards the
    // speed of the next point.
    if (_strokes.empty() || point == _lastPoint)
        return;
    const qreal target = pressure
        ? minimumStrokeWidth + (maximumStrokeWidth - minimumStrokeWidth) * *pressure
        : widthForSpeed(point, timestamp);
    // Each point goes two fifths of the way to its target: from 4 towards 2 the widths are 3.2,
    // then 2.72, as far as the limits allow.
    const qreal width = std::clamp(
        _lastWidth + (target - _lastWidth) * widthFollow, minimumStrokeWidth, maximumStrokeWidth);
    _strokes.back().extend(point, width);
    const qreal reach = std::max(width, _lastWidth);
    // Only the area of the new segment is repainted. A line drawn to the left or upwards gives a
    // rectangle with negative sides, hence normalized(), and the margin of a full pen width leaves
    // room for the round caps, which need half of it.
    update(QRectF(_lastPoint, point)
               .normalized()
               .adjusted(-reach, -reach, reach, reach)
               .toAlignedRect());
    _lastPoint = point;
    _lastTimestamp = timestamp;
    _lastWidth = width;
}

void SignatureCanvas::end()
{
    _isDrawing = false;
}

qreal SignatureCanvas::widthForSpeed(const QPointF &point, quint64 timestamp) const
{
    const qreal distance = QLineF(_lastPoint, point).length();
    // Events of one millisecond (or replayed ones without a clock) count as one millisecond.
    const qreal elapsed = timestamp > _lastTimestamp ? qreal(timestamp - _lastTimestamp) : 1.0;
    const qreal speed = distance / elapsed; // pixels per millisecond
    // The faster the pointer, the thinner the line: at 1 pixel per millisecond the maximum width
    // is halved, at 3 it is quartered, down to the minimum.
    return std::clamp(maximumStrokeWidth / (1 + speed), minimumStrokeWidth, maximumStrokeWidth);
}

SignatureInput::SignatureInput(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    _clearButton = new QToolButton(this);
    _clearButton->setObjectName(QStringLiteral("clearSignature"));
    _clearButton->setAutoRaise(true);
    _clearButton->setIconSize(QSize(24, 24));
    row->addWidget(_clearButton);
    column->addLayout(row);

    _canvas = new SignatureCanvas(this);
    column->addWidget(_canvas, 1);

    connect(_clearButton, &QToolButton::clicked, this, &SignatureInput::clear);
    connect(_canvas, &SignatureCanvas::strokesChanged, this, &SignatureInput::strokesChanged);
    refresh();
}

SignatureInput::~SignatureInput() = default;

const SignatureStrokes &SignatureInput::strokes() const
{
    return _canvas->strokes();
}

bool SignatureInput::isEmpty() const
{
    return _canvas->strokes().empty();
}

void SignatureInput::clear()
{
    _canvas->clear();
}

QWidget *SignatureInput::drawingArea() const
{
    return _canvas;
}

void SignatureInput::refresh()
{
    const AppTheme &theme = currentTheme(this);
    // The icon is made in one fixed colour, so it has to be fetched again to take on another
    // theme; the canvas reads the theme at each paint.
    _clearButton->setIcon(materialIcon(u"refresh", theme.colorScheme.onSurface, 24));
    _canvas->update();
}

void SignatureInput::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        refresh();
}
