/*
 * Builds a table from caller-supplied callbacks: a refresh bar, a header, a divider, an empty note
 * and a list of rows. Header and model are given the same columns callback, and refresh() updates
 * both before showEmptyNote() decides from their new state whether the note appears. Row taps and
 * refresh requests start work that is detached, so the view does not wait for it, and failures go
 * to the log.
 */
#include "qor_elements/qor_table_view.h"

#include "page_content_delegates_p.h"
#include "page_content_paint_p.h"
#include "qor_elements_log_p.h"
#include "refresh_bar_p.h"
#include "table_header_row_p.h"

#include <qor_elements/page_content_models.h>
#include <qor_elements/page_content_row_view.h>

#include <qor_core_support/detach.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/list_scroller.h>
#include <view_framework/refresh_shortcut.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QorTableView::QorTableView(QorTableViewInputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    _model = new PageContentTableModel(
        {_inputs.columnsCallback, _inputs.itemCount, _inputs.valueText, _inputs.color}, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new TableHeaderRow(_inputs.columnsCallback, _inputs.emptyText, this);
    column->addWidget(_header);
    column->addWidget(new TableDivider(this));
    // Without it an empty table is a header over a blank, which reads as still loading.
    _emptyNote = new QLabel(_inputs.emptyText, this);
    _emptyNote->setObjectName(u"tableEmptyText"_s);
    _emptyNote->setAlignment(Qt::AlignCenter);
    _emptyNote->setWordWrap(true);
    constexpr int padH = static_cast<int>(page_content::tilePaddingH);
    constexpr int padV = static_cast<int>(page_content::tilePaddingV);
    _emptyNote->setContentsMargins(padH, padV, padH, padV);
    column->addWidget(_emptyNote);
    _list = new PageContentRowView(this);
    _list->setItemDelegate(new PageContentTableDelegate(_list));
    _list->setModel(_model);
    // The stretch gives the list the height that the other parts leave over.
    column->addWidget(_list, 1);

    // The callbacks are optional, so each handler tests its own at the time of the call.
    _list->setVisibleItemCallback([this](int row) {
        if (_inputs.visibleItemCallback)
            _inputs.visibleItemCallback(row);
    });
    connect(_list, &PageContentRowView::rowTapped, this, [this](int row) {
        if (_inputs.tap)
            detach(_inputs.tap(row),
                [](std::exception_ptr error) { logElementFailure("tap", error); });
    });
    _scroller = new ListScroller(this);
    _scroller->attach(_list);

    // The bar is added last but lands above the header, since it is inserted at index 0 of the
    // column.
    _refresh = page_content::addRefreshBar(this, column, [this] { onRefresh(); });
    showEmptyNote();
}

QorTableView::~QorTableView() = default;

void QorTableView::refresh()
{
    // The cast holds because the constructor makes _header as a TableHeaderRow.
    static_cast<TableHeaderRow *>(_header)->refresh();
    _model->refresh();
    showEmptyNote();
    page_content::themeRefreshTrigger(_refresh, this);
}

// The header was given the same text, so the note shows only when there are no rows and the header
// is not already displaying it. The model, header and note must exist before this runs.
void QorTableView::showEmptyNote()
{
    const AppTheme &theme = currentTheme(this);
    const TextStyle &style = theme.textTheme.displayMedium;
    _emptyNote->setFont(style.font);
    // A style without a valid colour leaves the label's palette as it was.
    if (style.color.isValid()) {
        QPalette palette = _emptyNote->palette();
        palette.setColor(QPalette::WindowText, style.color);
        _emptyNote->setPalette(palette);
    }
    _emptyNote->setVisible(_model->rowCount() == 0 && !headerShowsEmptyText());
}

QStringList QorTableView::headerLabels() const
{
    return static_cast<const TableHeaderRow *>(_header)->labels();
}

void QorTableView::onRefresh()
{
    if (!_inputs.refreshCallback)
        return;
    // The refresh action ends at once; the load it starts reports through the owner.
    detach(_inputs.refreshCallback(),
        [](std::exception_ptr error) { logElementFailure("refresh", error); });
}

// Uses the scroll bar's size hint, not its current width, which may not be laid out yet. With a
// hint of 14 the header cells share a width 14 pixels smaller. An unchanged inset costs nothing,
// as the setter returns early.
void QorTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows' scroll bar is always shown, so the header leaves its width free.
    static_cast<TableHeaderRow *>(_header)->setTrailingInset(
        _list->verticalScrollBar()->sizeHint().width());
}

void QorTableView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Tied to the theme on showing rather than in the constructor, when the widget may not yet
    // have its final parent.
    Scope::watch<ActiveTheme>(this, &QorTableView::refresh);
}
