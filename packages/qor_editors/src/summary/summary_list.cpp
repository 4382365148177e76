#include "summary_list_p.h"

#include <QEvent>

namespace qor_editors::summary_detail {

SummaryList::SummaryList(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through; extra height goes to expanding neighbours first.
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize SummaryList::sizeHint() const
{
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width(), content.height()};
}

bool SummaryList::eventFilter(QObject *watched, QEvent *event)
{
    // The entries sit below the viewport, outside any layout of ours: when their texts arrive
    // or change, the hint above must be asked again, or the list keeps the height of its first
    // empty rows and scrolls with room to spare.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace qor_editors::summary_detail
