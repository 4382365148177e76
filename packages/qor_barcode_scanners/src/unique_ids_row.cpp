#include "qor_barcode_scanners/unique_ids_row.h"

#include <qor_elements/uids_wrap.h>

#include <QCursor>
#include <QEasingCurve>
#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSet>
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
    _wrap->viewport()->installEventFilter(this);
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
    // With the pointer on the chips, the chip under it keeps its place: a scroll to the end
    // there moves the chips under the pointer, and the next click (on a delete mark, say)
    // takes another id. The end comes into view once the pointer has left.
    QWidget *viewport = _wrap->viewport();
    if (!viewport->underMouse()) {
        _wrap->setUids(_itemContents.uids());
        if (_mustScroll)
            scrollToEnd();
        return;
    }
    _scroll->stop();
    const QPoint pointer = viewport->mapFromGlobal(QCursor::pos());
    const QList<ItemUid> before = _wrap->uids();
    QScrollBar *bar = _wrap->verticalScrollBar();
    const qsizetype pointed = _wrap->chipAt(pointer + QPoint(0, bar->value()));
    // The chip under the pointer, or the first chip after it still listed, and where it is
    // shown now; without a chip under the pointer, the run of chips at its height.
    qsizetype anchor = pointed;
    if (anchor < 0) {
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (_wrap->toViewport(_wrap->chipRect(i).bottomLeft()).y() >= pointer.y()) {
                anchor = i;
                break;
            }
        }
    }
    const int shownAt = anchor >= 0 ? _wrap->toViewport(_wrap->chipRect(anchor).topLeft()).y() : 0;
    _wrap->setUids(_itemContents.uids());
    _scrollPending = _mustScroll;
    if (anchor < 0)
        return;
    QSet<QString> listed;
    for (const ItemUid &uid : _wrap->uids())
        listed.insert(uid.code());
    for (qsizetype i = anchor; i < before.size(); ++i) {
        if (!listed.contains(before.at(i).code()))
            continue;
        const QString code = before.at(i).code();
        const QList<ItemUid> &now = _wrap->uids();
        for (qsizetype j = 0; j < now.size(); ++j) {
            if (now.at(j).code() == code) {
                bar->setValue(_wrap->chipRect(j).top() - shownAt);
                return;
            }
        }
    }
}

bool UniqueIdsRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _wrap->viewport() && event->type() == QEvent::Leave && _scrollPending) {
        _scrollPending = false;
        scrollToEnd();
    }
    return QWidget::eventFilter(watched, event);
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
