/*
 * Joins a list model, a row view and a refresh bar into one widget, with a separate card shown
 * while the model has no rows. Taps come from the row view with a position inside the row;
 * onTapped() checks them against the card and its header before running the owner's callback.
 * Refresh and tap tasks run detached, and their failures go to the log.
 */
#include "qor_elements/qor_list_view.h"

#include "no_data_card_p.h"
#include "page_content_delegates_p.h"
#include "page_content_paint_p.h"
#include "qor_elements_log_p.h"
#include "refresh_bar_p.h"

#include <qor_elements/page_content_models.h>
#include <qor_elements/page_content_row_view.h>

#include <qor_core_support/detach.h>
#include <qor_themes/active_theme.h>
#include <view_framework/list_scroller.h>
#include <view_framework/refresh_shortcut.h>
#include <view_framework/scope.h>

#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

QorListView::QorListView(QorListViewInputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    _model
        = new PageContentListModel({_inputs.columnsCallback, _inputs.itemCount, _inputs.valueText,
                                       _inputs.color, _inputs.headerBuilder, _inputs.groupCaption},
            this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _headerTile = new NoDataCard(this);
    column->addWidget(_headerTile);
    _list = new PageContentRowView(this);
    _list->setItemDelegate(new PageContentListDelegate(_list));
    _list->setModel(_model);
    column->addWidget(_list, 1);
    // The card for an empty list and the row count must agree, so refresh() repeats this after the
    // model has changed.
    _headerTile->setVisible(_model->rowCount() == 0);

    _list->setVisibleItemCallback([this](int row) {
        if (_inputs.visibleItemCallback)
            _inputs.visibleItemCallback(row);
    });
    connect(_list, &PageContentRowView::rowTapped, this, &QorListView::onTapped);
    if (_inputs.scroller)
        _inputs.scroller->attach(_list);

    _refresh = page_content::addRefreshBar(this, column, [this] { onRefresh(); });
}

QorListView::~QorListView()
{
    // The scroller may have been attached to another view since, and that link must stay.
    if (_inputs.scroller && _inputs.scroller->view() == _list)
        _inputs.scroller->detach();
}

void QorListView::refresh()
{
    // The model goes first, because the row count below depends on it.
    _model->refresh();
    _headerTile->setVisible(_model->rowCount() == 0);
    page_content::themeRefreshTrigger(_refresh, this);
}

QRect QorListView::cardRect(int row) const
{
    if (row < 0 || row >= _model->rowCount())
        return {};
    // In viewport coordinates, so it moves with scrolling. The result is rounded outwards to whole
    // pixels, while headerRect() keeps fractions.
    const QRect rowRect = _list->visualRect(_model->index(row, 0));
    return page_content::listCardRect(_model->content(row), rowRect, currentTheme(_list))
        .toAlignedRect();
}

QRectF QorListView::headerRect(int row) const
{
    if (row < 0 || row >= _model->rowCount())
        return {};
    const QRect rowRect = _list->visualRect(_model->index(row, 0));
    return page_content::listHeaderRect(_model->content(row), rowRect, currentTheme(_list));
}

void QorListView::onRefresh()
{
    if (!_inputs.refreshCallback)
        return;
    // The refresh action ends at once; the load it starts reports through the owner.
    detach(_inputs.refreshCallback(),
        [](std::exception_ptr error) { logElementFailure("refresh", error); });
}

// A keyboard tap comes with x = -1, which skips the hit tests and goes straight to the row's
// callback.
void QorListView::onTapped(int row, QPoint position)
{
    // A click on the caption above a card is not a tap on the card.
    if (position.x() >= 0) {
        const QRect rowRect = _list->visualRect(_model->index(row, 0));
        // Turns the position in the row back into viewport coordinates, which cardRect() and
        // headerRect() use: y = 30 in a row at 100 becomes 130.
        const QPoint at = position + rowRect.topLeft();
        if (!cardRect(row).contains(at))
            return;
        // A copy: what the tap does may refresh the list and drop the row's kept content.
        const auto headerTap = _model->content(row).header.tap;
        const QRectF headerArea = headerRect(row);
        // The header's handler gets the point relative to the header, along with the header's
        // size. If it returns true the tap ends there; if false it goes on to the row.
        if (headerTap && headerArea.contains(at)
            && headerTap(QPointF(at) - headerArea.topLeft(), headerArea.size()))
            return;
    }
    if (!_inputs.tap)
        return;
    // The row number is passed as it was at the tap; the task may outlast this call.
    detach(_inputs.tap(row), [](std::exception_ptr error) { logElementFailure("tap", error); });
}

void QorListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Scope::watch<ActiveTheme>(this, &QorListView::refresh);
}
