#include "view_framework/list_scroller.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QVariantAnimation>

ListScroller::ListScroller(QObject *parent)
    : QObject(parent)
    , _animation(new QVariantAnimation(this))
{
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (_view)
            _view->verticalScrollBar()->setValue(value.toInt());
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        if (_view)
            _view->verticalScrollBar()->setValue(_animation->endValue().toInt());
    });
}

ListScroller::~ListScroller()
{
    _animation->stop();
}

void ListScroller::attach(QAbstractItemView *view)
{
    if (view == _view)
        return;
    detach();
    _view = view;
}

void ListScroller::detach()
{
    _animation->stop();
    _view = nullptr;
}

bool ListScroller::isAnimating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void ListScroller::scrollToIndex(int row, int durationMs)
{
    if (!_view || !_view->model())
        return;
    const QModelIndex index = _view->model()->index(row, 0, _view->rootIndex());
    if (!index.isValid())
        return;
    _animation->stop();
    // The view knows where a row lies (uniform or not, per item or per pixel); let it work
    // out the scroll value for "row at the top", then animate there from where it was.
    QScrollBar *bar = _view->verticalScrollBar();
    const int from = bar->value();
    _view->scrollTo(index, QAbstractItemView::PositionAtTop);
    const int to = bar->value();
    if (durationMs <= 0 || from == to)
        return;
    bar->setValue(from);
    _animation->setDuration(durationMs);
    _animation->setEasingCurve(QEasingCurve::InOutCubic);
    _animation->setStartValue(from);
    _animation->setEndValue(to);
    _animation->start();
}
