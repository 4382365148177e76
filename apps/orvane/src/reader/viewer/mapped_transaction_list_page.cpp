/*
 * Connects the TransactionsViewerController found in the scope to a QorListView that pulls its
 * rows, texts, colours and headers through callbacks. The list does not exist until start() has
 * found that controller; from then on each change notice runs refresh(). Painting or tapping a
 * row's header goes through headerFor(), which fills the _headers cache, while onRowsShown()
 * reports the visible range to the controller and trims the same cache. The row number is the
 * shared key: it names the group in the controller and the header in the cache.
 */
#include "reader/viewer/mapped_transaction_list_page.h"

#include "reader/viewer/transactions_viewer_controller.h"
#include "reader/viewer/validation_header.h"
#include "viewer_pages_log_p.h"

#include <qor_elements/page_content_row_view.h>
#include <qor_elements/qor_list_view.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

MappedTransactionListPage::MappedTransactionListPage(QWidget *parent)
    : QWidget(parent)
{
    // start() leaves _started false when it finds no controller, so a later placement tries again;
    // once it is true, moving the page builds no second list.
    Scope::onPlaced(this, [this] {
        if (!_started && parentWidget())
            start();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

MappedTransactionListPage::~MappedTransactionListPage() = default;

void MappedTransactionListPage::start()
{
    _controller = Scope::find<TransactionsViewerController>(this);
    if (!_controller)
        return;
    _started = true;
    connect(_controller, &ChangeNotifier::changed, this, &MappedTransactionListPage::refresh);

    // The callbacks below that capture this guarded pointer test it and the controller at each
    // call, so once either is gone they give no rows, empty text or no colour.
    QPointer<MappedTransactionListPage> self = this;
    QorListViewInputs inputs;
    inputs.visibleItemCallback = [this](int) { onRowsShown(); };
    inputs.refreshCallback = [self]() -> QCoro::Task<> {
        if (self && self->_controller)
            self->_controller->refreshList();
        co_return;
    };
    inputs.columnsCallback = [self] {
        return self && self->_controller ? self->_controller->buildContentData()
                                         : QList<DisplayContent> {};
    };
    inputs.itemCount = [self] {
        return self && self->_controller ? int(self->_controller->elementsCount()) : 0;
    };
    inputs.valueText = [self](int row, const QString &field) -> QString {
        if (!self || !self->_controller)
            return {};
        // Looked up at each call rather than kept; without a language model the raw key, such as
        // "note", is shown.
        const LanguageModel *language = Scope::find<LanguageModel>(self);
        return self->_controller->getElementFieldValue(row, field, [language](const QString &key) {
            if (!language)
                return key;
            TranslateArgs args;
            args.capitalize = true;
            return language->translate(key, args);
        });
    };
    inputs.color = [self](int row, const QString &field) -> std::optional<QColor> {
        if (!self || !self->_controller)
            return std::nullopt;
        const AppSettingsModelInterface *settings = Scope::find<AppSettingsModelInterface>(self);
        if (!settings)
            return std::nullopt;
        return self->_controller->getElementFieldColor(*settings, row, field);
    };
    inputs.headerBuilder = [self](int row) {
        // The shape looks its header up when it paints, since headers far from the screen
        // are let go while the list may still keep the shape.
        HeaderShape shape;
        shape.height = [](qreal) { return ValidationHeader::barHeight; };
        shape.paint = [self, row](QPainter &painter, const QRectF &rect, const AppTheme &theme) {
            if (self) {
                if (ValidationHeader *header = self->headerFor(row))
                    header->paint(painter, rect, theme);
            }
        };
        shape.tap = [self, row](const QPointF &position, const QSizeF &size) {
            ValidationHeader *header = self ? self->headerFor(row) : nullptr;
            return header && header->tap(position, size);
        };
        return shape;
    };
    inputs.groupCaption = [](int) { return QString(); };
    // The page is read only before the await, so nothing here touches it if it goes away while the
    // group is opening.
    inputs.tap = [self](int row) -> QCoro::Task<> {
        if (self && self->_controller)
            co_await self->_controller->showDetailPage(row);
    };
    inputs.scroller = _controller->listScroller();
    _list = new QorListView(std::move(inputs), this);
    layout()->addWidget(_list);
}

void MappedTransactionListPage::refresh()
{
    if (!_list)
        return;
    _list->refresh();
    // A validation or an ignore stored a new progress: every header reads its group's again.
    for (ValidationHeader *header : std::as_const(_headers))
        header->rebuild();
    // Headers are drawn into the list's viewport by the shapes' paint callbacks, so the rebuilt
    // ones need it repainted to show.
    _list->listView()->viewport()->update();
}

// Gives the row's cached header while it still belongs to the row's current import, and otherwise
// replaces it; nullptr for a row out of range. A call may delete the earlier header, so callers
// look it up each time instead of keeping the pointer.
ValidationHeader *MappedTransactionListPage::headerFor(int row)
{
    if (!_controller || row < 0 || row >= _controller->elementsCount())
        return nullptr;
    // The row's import may be new: the empty one stands in while the values load, and one
    // scrolled far away is let go and built again when it comes back.
    ImportedTransaction *import = _controller->getImported(row);
    if (ValidationHeader *header = _headers.value(row)) {
        if (header->import() == import)
            return header;
        delete header;
        _headers.remove(row);
    }
    auto *header = new ValidationHeader(import, this);
    connect(header, &ValidationHeader::changed, this, [this, row] { repaintRow(row); });
    _headers.insert(row, header);
    return header;
}

void MappedTransactionListPage::repaintRow(int row)
{
    if (!_list)
        return;
    PageContentRowView *view = _list->listView();
    view->viewport()->update(view->visualRect(view->model()->index(row, 0)));
}

void MappedTransactionListPage::onRowsShown()
{
    if (!_list || !_controller)
        return;
    PageContentRowView *view = _list->listView();
    const int count = view->model()->rowCount();
    if (count == 0) {
        // With last below first the range is empty: no group is in sight.
        _controller->setVisibleGroups(0, -1);
        return;
    }
    // Rows cut by the viewport's edges are on screen too.
    const QModelIndex top = view->indexAt(QPoint(0, 0));
    // The lowest pixel line of the viewport, y = 599 for a height of 600. No row lies there when
    // the rows end above it, and the last row is then taken.
    const QModelIndex bottom = view->indexAt(QPoint(0, view->viewport()->height() - 1));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : count - 1;
    _controller->setVisibleGroups(first, last);

    // With rows 50 to 60 on screen and a margin of 20, the headers of rows 30 to 80 stay, and
    // those of 29 and 81 go.
    for (auto it = _headers.begin(); it != _headers.end();) {
        if (it.key() < first - keptHeaderMargin || it.key() > last + keptHeaderMargin) {
            delete it.value();
            // erase() already returns the next entry, so only the other branch advances.
            it = _headers.erase(it);
        } else {
            ++it;
        }
    }
}
