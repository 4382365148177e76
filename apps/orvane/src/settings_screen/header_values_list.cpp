/*
 * Draws the header values as rows and turns mouse input into two gestures. A press on the check
 * box area reports the header at once and goes no further; a press elsewhere makes the row current
 * and lets QListView decide when a drag begins. startDrag then packs that row's mime data, from
 * the model, and runs the drag between the dragStarted and dragEnded callbacks. The list itself
 * never assigns or removes a value; its owner does so through the model.
 */
#include "settings_screen/header_values_list.h"

#include "settings_screen/header_values_model.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kCheckBoxWidth = 40;
constexpr int kHeaderRowHeight = 40;
constexpr QSize kDragBox {200, 30};

// Paints the empty check box in front of each header text.
class HeaderValueDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const AppTheme &theme = currentTheme(option.widget);
        // The view paints all rows with one painter, so font and pen changes must not leak into
        // the next row.
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, theme.highlightColor);
        // The same width as in checkBoxRect, so the drawn box and the area that reacts to a press
        // agree. The margins of 8 leave 24 of the 40 pixels for the icon.
        const QRect box(
            option.rect.left(), option.rect.top(), kCheckBoxWidth, option.rect.height());
        materialIcon(u"check_box_outline_blank", theme.colorScheme.primary, 24)
            .paint(painter, box.adjusted(8, 8, -8, -8));
        painter->setFont(theme.textTheme.bodyMedium.font);
        painter->setPen(theme.textTheme.bodyMedium.color);
        QRect text = option.rect.adjusted(kCheckBoxWidth + 4, 0, -8, 0);
        // The sheet's name after the header, quieter, so that two sheets' headers of one text
        // are told apart; it gives way to the header when the row is narrow.
        const QString sheet = index.data(HeaderValuesModel::SheetNameRole).toString();
        if (!sheet.isEmpty()) {
            painter->save();
            painter->setFont(theme.textTheme.bodySmall.font);
            painter->setPen(theme.colorScheme.onSurfaceVariant);
            // The sheet name gets its own width plus 8, but at most half the text area. In a row
            // 252 wide the text area is 200: a name of 60 takes 68, while one of 130 is held to
            // 100 and elided.
            const int width
                = std::min(painter->fontMetrics().horizontalAdvance(sheet) + 8, text.width() / 2);
            const QRect sheetRect(text.right() - width, text.top(), width, text.height());
            painter->drawText(sheetRect, Qt::AlignVCenter | Qt::AlignRight,
                painter->fontMetrics().elidedText(sheet, Qt::ElideRight, width));
            painter->restore();
            text.setRight(sheetRect.left() - 4);
        }
        painter->setFont(theme.textTheme.bodyMedium.font);
        painter->setPen(theme.textTheme.bodyMedium.color);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(
                index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {kCheckBoxWidth + 100, kHeaderRowHeight};
    }
};

} // namespace

HeaderValuesList::HeaderValuesList(Callbacks callbacks, QWidget *parent)
    : QListView(parent)
    , _callbacks(std::move(callbacks))
    , _model(new HeaderValuesModel(this))
{
    setModel(_model);
    setItemDelegate(new HeaderValueDelegate(this));
    // Lets the view measure one row for all, which holds because the delegate's sizeHint ignores
    // the index.
    setUniformItemSizes(true);
    // The view drags only selected rows; the delegate draws no selection, so the choice of a
    // single row stays invisible.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Without tracking, the view hears of pointer moves only while a button is down, and the hover
    // fill would lag behind.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_Hover);
}

HeaderValuesList::~HeaderValuesList() = default;

QRect HeaderValuesList::checkBoxRect(int row) const
{
    // A row the model does not have yields a rectangle of height 0, which contains no point.
    const QRect rect = visualRect(_model->index(row, 0));
    return {rect.left(), rect.top(), kCheckBoxWidth, rect.height()};
}

QPixmap HeaderValuesList::dragPixmap(const QString &text, const QWidget *themed)
{
    const AppTheme &theme = currentTheme(themed);
    const qreal ratio = themed ? themed->devicePixelRatioF() : 1.0;
    // The pixmap is sized in device pixels but drawn in logical ones: at a ratio of 2 it holds 400
    // by 60 pixels, and the code below still works in 200 by 30.
    QPixmap pixmap(kDragBox * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(theme.cardColor);
    QPainter painter(&pixmap);
    painter.setPen(theme.colorScheme.primary);
    // An outline reaches one pixel beyond its rectangle at the right and bottom, so both are drawn
    // in by 1 to stay inside the picture.
    painter.drawRect(QRect(QPoint(0, 0), kDragBox).adjusted(0, 0, -1, -1));
    painter.setFont(theme.textTheme.bodyMedium.font);
    painter.setPen(theme.textTheme.bodyMedium.color);
    const QRect box(QPoint(0, 0), kDragBox);
    painter.drawText(box, Qt::AlignCenter,
        painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width() - 8));
    return pixmap;
}

void HeaderValuesList::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex index = currentIndex();
    // Both early returns come before dragStarted, so a drag that never begins is not announced.
    if (!index.isValid())
        return;
    QMimeData *data = _model->mimeData({index});
    if (!data)
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragPixmap(text, this));
    drag->setHotSpot(QPoint(kDragBox.width() / 2, kDragBox.height() / 2));
    // exec runs an event loop until the drop, and the list may be destroyed in that time; the
    // QPointer then reads null.
    QPointer<HeaderValuesList> self(this);
    // Announced before exec, which blocks, so that the owner can open the drop slots while the
    // drag is still under way.
    if (_callbacks.dragStarted)
        _callbacks.dragStarted();
    drag->exec(supportedActions & Qt::CopyAction ? Qt::CopyAction : supportedActions);
    // The drop may have rebuilt the screen around the list; the callbacks reach the
    // controller, which outlives a single drag.
    if (self && self->_callbacks.dragEnded)
        self->_callbacks.dragEnded();
}

void HeaderValuesList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton
        && checkBoxRect(index.row()).contains(event->position().toPoint())) {
        // The base class does not see this press, so ticking a box neither selects the row nor
        // prepares a drag.
        if (_callbacks.checked)
            _callbacks.checked(index.data(Qt::DisplayRole).toString());
        event->accept();
        return;
    }
    // The view starts a drag from its current index.
    if (index.isValid())
        setCurrentIndex(index);
    QListView::mousePressEvent(event);
}
