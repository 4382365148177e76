/*
 * Shows one element's row on a coloured background and reports taps on it. setColor() sets the
 * target, and the animation moves the painted colour _shown towards it, repainting at each step. A
 * tap is a left press followed by a left release inside the widget.
 */
#include "summary_entry_p.h"

#include "summary_content_builder_p.h"

#include <view_framework/animation.h>

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace qor_editors::summary_detail {

SummaryEntry::SummaryEntry(EditorElements element, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , _onTap(std::move(onTap))
{
    auto *layout = new QVBoxLayout(this);
    // The bottom margin is 6 + 4 = 10: 6 inside the coloured area and 4 for the gap that
    // paintEvent() leaves unpainted.
    layout->setContentsMargins(8, 6, 8, 6 + gapBelow);
    layout->addWidget(_content = new SummaryContentBuilder(element, this));
    _fade = new QVariantAnimation(this);
    _fade->setDuration(expandDurationMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _shown = value.value<QColor>();
        update();
    });
}

void SummaryEntry::setColor(const QColor &color)
{
    if (color == _target)
        return;
    _target = color;
    _fade->stop();
    // Without an earlier colour, or while not visible, there is nothing on screen to fade from, so
    // the colour is set at once.
    if (!_shown.isValid() || !isVisible()) {
        _shown = color;
        update();
        return;
    }
    // Starting from _shown and not from the former target lets an interrupted fade go on without a
    // jump.
    _fade->setStartValue(_shown);
    _fade->setEndValue(color);
    _fade->start();
}

void SummaryEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(0, 0, 0, -gapBelow), _shown);
}

void SummaryEntry::mousePressEvent(QMouseEvent *event)
{
    _pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SummaryEntry::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = _pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Cleared before the handler runs, so the press is over whatever the tap sets off.
    _pressed = false;
    event->accept();
    if (tapped && _onTap)
        _onTap();
}

} // namespace qor_editors::summary_detail
