/*
 * Moves a box to a target height while clipping the child it owns. setTargetHeight() either jumps
 * or starts the animation, and both paths go through applyHeight(), which fixes the box's height
 * and lays the child out again. The size hints report the height of the moment, so a parent layout
 * can follow each step.
 */
#include "view_framework/animated_height_box.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariantAnimation>

AnimatedHeightBox::AnimatedHeightBox(int durationMs, QWidget *parent)
    : QWidget(parent)
    , _durationMs(durationMs)
    , _animation(new QVariantAnimation(this))
{
    setFixedHeight(0);
    connect(_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyHeight(value.toInt()); });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        applyHeight(_target);
        Q_EMIT finished();
    });
}

AnimatedHeightBox::~AnimatedHeightBox()
{
    _animation->stop();
}

void AnimatedHeightBox::setChild(QWidget *child)
{
    if (child == _child)
        return;
    // The former child is deleted, not handed back; a null child just empties the box.
    delete _child.data();
    _child = child;
    if (child) {
        child->setParent(this);
        layoutChild();
        child->show();
    }
    updateGeometry();
}

QWidget *AnimatedHeightBox::child() const
{
    return _child.data();
}

void AnimatedHeightBox::setTargetHeight(int height, bool animate)
{
    height = qMax(0, height);
    const bool running = _animation->state() == QAbstractAnimation::Running;
    // Asking again for the target already reached or being approached changes nothing and emits no
    // finished().
    if (height == _target && (running || this->height() == height))
        return;
    _target = height;
    _animation->stop();
    if (!animate || _durationMs <= 0 || this->height() == height) {
        applyHeight(height);
        Q_EMIT finished();
        return;
    }
    _animation->setDuration(_durationMs);
    // Starting from the present height avoids a jump on reversal: interrupted at 80 on the way to
    // 200, a close runs 80 to 0.
    _animation->setStartValue(this->height());
    _animation->setEndValue(height);
    _animation->start();
}

bool AnimatedHeightBox::isAnimating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

QSize AnimatedHeightBox::sizeHint() const
{
    const int width = _child ? _child->sizeHint().width() : 0;
    return {qMax(0, width), height()};
}

QSize AnimatedHeightBox::minimumSizeHint() const
{
    const int width = _child ? _child->minimumSizeHint().width() : 0;
    return {qMax(0, width), height()};
}

void AnimatedHeightBox::applyHeight(int height)
{
    setFixedHeight(height);
    layoutChild();
}

void AnimatedHeightBox::layoutChild()
{
    if (!_child)
        return;
    // The child keeps its natural height and the box clips it, so its content does not
    // squeeze while the box grows or shrinks.
    const int w = width();
    int natural = _child->hasHeightForWidth() ? _child->heightForWidth(w)
                                              : _child->sizeHint().height();
    natural = qMax(natural, _child->minimumSizeHint().height());
    // With a natural height of 120, a box at 50 shows the child's top 50 pixels; a box at 200
    // stretches it to 200.
    _child->setGeometry(0, 0, w, qMax(natural, height()));
}

void AnimatedHeightBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChild();
}
