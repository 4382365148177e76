#include "qor_barcode_scanners/unique_ids_row.h"

#include <qor_elements/uids_wrap.h>

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qor_barcode_scanners {

UniqueIdsRow::UniqueIdsRow(
    ItemContents itemContents, bool mustScroll, DeleteCallback onDelete, QWidget *parent)
    : QWidget(parent)
    , _itemContents(std::move(itemContents))
    , _mustScroll(mustScroll)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    _wrap = new UidsWrap(
        _itemContents.uids(), [](const ItemUid &) { return false; }, UidChipSizes::medium,
        std::move(onDelete), {}, this);
    _wrap->setFrameShape(QFrame::NoFrame);
    layout->addWidget(_wrap);
    _scroll = new QPropertyAnimation(_wrap->verticalScrollBar(), "value", this);
    _scroll->setDuration(scrollDurationMs);
    _scroll->setEasingCurve(QEasingCurve::InOutCubic);
    if (_mustScroll)
        scrollToEnd();
}

UniqueIdsRow::~UniqueIdsRow()
{
    _scroll->stop();
}

void UniqueIdsRow::setItemContents(ItemContents itemContents, bool mustScroll)
{
    _itemContents = std::move(itemContents);
    _mustScroll = mustScroll;
    _wrap->setUids(_itemContents.uids());
    if (_mustScroll)
        scrollToEnd();
}

void UniqueIdsRow::scrollToEnd()
{
    // After the wrap has laid the new chips out, so that the scroll range includes them.
    QTimer::singleShot(0, this, [this] {
        QScrollBar *bar = _wrap->verticalScrollBar();
        _scroll->stop();
        if (bar->value() == bar->maximum())
            return;
        _scroll->setStartValue(bar->value());
        _scroll->setEndValue(bar->maximum());
        _scroll->start();
    });
}

} // namespace qor_barcode_scanners
