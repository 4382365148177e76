/*
 * Places items left to right at their preferred size and starts a new run when the next one would
 * pass the right edge. The same pass, doLayout(), measures for heightForWidth() and places for
 * setGeometry(), so both break runs by the same rule. Items that report themselves empty take
 * neither room nor spacing there.
 */
#include "view_framework/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , _hSpacing(hSpacing)
    , _vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return static_cast<int>(_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem *item = _items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // A run may hold a single item, so the widest and the tallest minimum are enough.
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one run.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
        ++visible;
    }
    if (visible > 1)
        width += (visible - 1) * _hSpacing;
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int runHeight = 0;
    bool runEmpty = true;
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        // The minimum is applied last, so it wins over a smaller maximum.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        // An item wider than the area gets the area's width rather than spilling over.
        size.setWidth(qMin(size.width(), qMax(0, area.width())));
        // Asked only once the width is capped, since a narrowed item may need more height.
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // right() is the last pixel inside, hence the + 1. With an area 100 wide from 0 and
        // spacing 10, items 40 wide start at 0 and 50; a third at 100 would end at 140, so it
        // wraps.
        if (!runEmpty && x + size.width() > area.right() + 1) {
            x = area.x();
            y += runHeight + _vSpacing;
            runHeight = 0;
            runEmpty = true;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + _hSpacing;
        runHeight = qMax(runHeight, size.height());
        runEmpty = false;
    }
    const QMargins margins = contentsMargins();
    // y started below the top margin, so only the bottom one is added; the last run has no spacing
    // after it.
    return y + runHeight - rect.y() + margins.bottom();
}
