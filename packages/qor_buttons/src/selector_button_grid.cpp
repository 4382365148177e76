/*
 * Arranges selector buttons in equal columns whose number follows the width of the window, not
 * that of the grid. A window resize and a new button list both lead to relayout(), which rebuilds
 * the rows from scratch unless a resize leaves the column count as it was. The grid becomes the
 * parent of the buttons it is given and deletes those a later list drops.
 */
#include "qor_buttons/selector_button_grid.h"

#include "qor_buttons/selector_button.h"

#include <view_framework/window_resize_watch.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

QorSelectorButtonGrid::QorSelectorButtonGrid(
    QList<QorSelectorButton *> buttons, int maxButtonWidth, QWidget *parent)
    : QWidget(parent)
    , _maxButtonWidth(std::max(1, maxButtonWidth))
    , _rows(new QVBoxLayout(this))
{
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new WindowResizeWatch(this, [this](WindowResizeWatch::Change) { relayout(false); });
    setButtons(std::move(buttons));
}

QorSelectorButtonGrid::~QorSelectorButtonGrid() = default;

void QorSelectorButtonGrid::setButtons(QList<QorSelectorButton *> buttons)
{
    for (QorSelectorButton *old : std::as_const(_buttons)) {
        if (!buttons.contains(old)) {
            // It may be the button being tapped: let its click finish.
            old->hide();
            old->deleteLater();
        }
    }
    _buttons = std::move(buttons);
    for (QorSelectorButton *button : std::as_const(_buttons)) {
        button->setParent(this);
        // Shares come from the stretch factors alone, not from the labels' lengths.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->show();
    }
    // Forced, because new buttons need placing even when the column count stays the same.
    relayout(true);
}

int QorSelectorButtonGrid::rowCount() const
{
    // Rounds up: 5 buttons at 4 per row make (5 + 3) / 4 = 2 rows.
    return _perRow > 0 ? int((_buttons.size() + _perRow - 1) / _perRow) : 0;
}

// With a maximum of 300, a window of 900 gives 1199 / 300 = 3 and one of 901 gives 1200 / 300 = 4.
int QorSelectorButtonGrid::perRowFor(int windowWidth) const
{
    // Rounded up: a window a little wider than three buttons gets four slightly narrower ones.
    return std::max(1, (windowWidth + _maxButtonWidth - 1) / _maxButtonWidth);
}

void QorSelectorButtonGrid::relayout(bool force)
{
    const int perRow = perRowFor(window()->width());
    if (!force && perRow == _perRow)
        return;
    _perRow = perRow;
    while (QLayoutItem *item = _rows->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *cell = row->takeAt(0))
                delete cell; // the widget stays, only its layout item goes
        }
        // A nested layout is its own item, so this frees the row too.
        delete item;
    }
    for (qsizetype start = 0; start < _buttons.size(); start += perRow) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const qsizetype end = std::min<qsizetype>(start + perRow, _buttons.size());
        for (qsizetype i = start; i < end; ++i)
            row->addWidget(_buttons.at(i), 1);
        // The stretch stands in for absent buttons: a fifth button at 4 per row gets a stretch of
        // 3 beside it and keeps a quarter of the width.
        if (const int missing = perRow - int(end - start); missing > 0)
            row->addStretch(missing);
        _rows->addLayout(row);
    }
    updateGeometry();
}
