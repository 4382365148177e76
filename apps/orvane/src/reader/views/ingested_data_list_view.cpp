#include "reader/views/ingested_data_list_view.h"

#include "reader/viewer/transactions_viewer.h"
#include "reader/viewer/transactions_viewer_controller.h"
#include "reader/views/mapping_progress_page.h"
#include "title_bar_p.h"

#include <import/column_mappings_controller.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <qor_auth_client/authentication.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_core_support/detach.h>
#include <qor_elements/file_read_error_card.h>
#include <qor_language/qor_language.h>
#include <qor_shipments/unsaved_changes_guard.h>
#include <qor_themes/app_theme.h>
#include <view_framework/leave_guard.h>
#include <view_framework/navigator.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> settleThenDecide(QPointer<QWidget> screen, LeaveGuard::Decide decide)
{
    bool mayLeave = false;
    try {
        if (screen) {
            auto settle = qor_shipments::UnsavedChangesGuard::settleBeforeLeaving(screen);
            mayLeave = co_await std::move(settle);
        } else {
            mayLeave = true;
        }
    } catch (...) {
        // The navigator waits for an answer; the edits stay when none could be had.
        decide(false);
        throw;
    }
    decide(mayLeave);
}

} // namespace

IngestedDataListView::IngestedDataListView(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] {
        if (!_fields)
            refresh();
    });
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _titleBar = new reader_views::TitleBar(
        u"settings"_s,
        [this] {
            if (Navigator *navigator = reader_views::navigatorOf(this))
                navigator->pushNamed(u"/settings"_s);
        },
        this);
    _titleBar->trailingButton()->setToolTip(u"Column mapping"_s);
    // The navigator may take the whole screen away from under a correction not yet saved (a
    // "map" on the column mapping opened from here brings a new screen in its place): it asks
    // the question the viewer's own ways out ask first.
    QPointer<QWidget> self = this;
    new LeaveGuard(this, [self](LeaveGuard::Decide decide) {
        if (!self || qor_shipments::UnsavedChangesGuard::unsavedShipments(self).isEmpty()) {
            decide(true);
            return;
        }
        detach(settleThenDecide(self, std::move(decide)));
    });
    _titleBar->setTitle(u"Mapping progress overview"_s);
    _column->addWidget(_titleBar);

    // Why the file could not be read: without it the screen would show an overview of no
    // values, which reads like a file with nothing left to map.
    _readError = new FileReadErrorCard(this);
    connect(_readError, &FileReadErrorCard::retryRequested, this, &IngestedDataListView::retryRead);
    _column->addWidget(_readError);
    setViewer(std::make_unique<MappingProgressPage>());
}

IngestedDataListView::~IngestedDataListView()
{
    // The viewer ends its controller with it; nothing below may find it after that.
    if (Scope *scope = Scope::attached(this))
        scope->withdraw<TransactionsViewerController>();
    delete _actionColumn.data();
    delete _viewer.data();
}

void IngestedDataListView::refresh()
{
    _fields = Scope::watch<FieldsController>(this, &IngestedDataListView::refresh);
    // Completion turns on the fields' values, and the fields controller does not notify when
    // one of them changes; rows make their values controllers after this, hence the second
    // look once they are laid out.
    if (_fields) {
        for (MappedValuesController *values : _fields->valueControllers()) {
            connect(values, &ChangeNotifier::changed, this, &IngestedDataListView::refresh,
                Qt::UniqueConnection);
        }
        // A row made later makes its field's controller then: until the screen hears of it,
        // the mapping would count as complete without that field.
        connect(_fields, &FieldsController::valuesControllerMade, this,
            &IngestedDataListView::refreshAfterFrame, Qt::UniqueConnection);
        if (!_hasLookedAgain) {
            _hasLookedAgain = true;
            refreshAfterFrame();
        }
    }
    // New column mappings get new rows, and with them new values controllers.
    if (ColumnMappingsController *columns = Scope::find<ColumnMappingsController>(this)) {
        connect(columns, &ChangeNotifier::changed, this, &IngestedDataListView::refreshAfterFrame,
            Qt::UniqueConnection);
    }
    if (!_viewerController && _fields && Scope::find<ColumnMappingsController>(this))
        makeViewer();
    refreshReadError();
    const bool isComplete = _fields && _fields->mappingComplete();
    _titleBar->setTitle(isComplete ? u"Mapped transactions"_s : u"Mapping progress overview"_s);
    if (_actionColumn)
        _actionColumn->setVisible(isComplete);
}

void IngestedDataListView::refreshReadError()
{
    // The cells' read decides what the screen shows; the columns' read failing alone leaves
    // every field on column 0.
    const ColumnMappingsController *columns = Scope::find<ColumnMappingsController>(this);
    QString error;
    QString path;
    if (_fields && !_fields->loadError().isEmpty()) {
        error = _fields->loadError();
        path = _fields->source().filePath();
    } else if (columns && !columns->loadError().isEmpty()) {
        error = columns->loadError();
        path = columns->source().filePath();
    }
    _readError->setError(error, path);
}

void IngestedDataListView::retryRead()
{
    // The columns first: their read gives each field its column again.
    if (ColumnMappingsController *columns = Scope::find<ColumnMappingsController>(this);
        columns && !columns->loadError().isEmpty())
        columns->reloadSource();
    if (_fields && !_fields->loadError().isEmpty())
        _fields->reloadSource();
}

QPushButton *IngestedDataListView::retryButton() const
{
    return _readError->retryButton();
}

QWidget *IngestedDataListView::readErrorPanel() const
{
    return _readError;
}

void IngestedDataListView::makeViewer()
{
    const AuthModel *auth = Scope::find<AuthModel>(this);
    QPointer<IngestedDataListView> self = this;
    auto controller = std::make_unique<TransactionsViewerController>(
        [self] { return self ? Scope::find<ColumnMappingsController>(self) : nullptr; },
        [self] { return self ? Scope::find<FieldsController>(self) : nullptr; },
        auth ? auth->sessionToken() : QString());
    TransactionsViewer::Options options;
    if (_viewerSetup)
        _viewerSetup(*controller, options.detailClient);
    _viewerController = controller.get();
    Scope::of(this)->publish<TransactionsViewerController>(_viewerController.data());
    setViewer(std::make_unique<TransactionsViewer>(std::move(controller), std::move(options)));

    TransactionsViewerController *viewer = _viewerController;
    QorActionButtonsColumn::Callbacks actions;
    actions.actions = [viewer](bool expanded) { return viewer->getActions(expanded); };
    actions.enabled = [viewer](const QString &action) { return viewer->canDoAction(action); };
    actions.label = [self](const QString &action) {
        const LanguageModel *language = self ? Scope::find<LanguageModel>(self) : nullptr;
        return language ? language->translate(action) : action;
    };
    actions.press = [viewer](const QString &action) {
        // A failed store leaves the page where it was; the failure is logged.
        detach(viewer->executeAction(action));
    };
    // Pressing the page's first action leaves the column as it is; any other collapses it.
    actions.keepExpanded
        = [viewer](const QString &action) { return viewer->getActions(false).value(0) == action; };
    auto column = std::make_unique<QorActionButtonsColumn>(std::move(actions), 300, 65);
    QorActionButtonsColumn *raw = column.get();
    connect(viewer, &ChangeNotifier::changed, raw, &QorActionButtonsColumn::refresh);
    // A new controller holds its actions back until the first turn of the event loop and
    // does not notify when it lets them go.
    QTimer::singleShot(0, raw, [raw, viewer] {
        if (!viewer->animationIsRunning())
            raw->refresh();
        else
            QTimer::singleShot(
                QorPackageControllerBase::noticeIntervalMs, raw, [raw] { raw->refresh(); });
    });
    setActionColumn(std::move(column));
}

TransactionsViewerController *IngestedDataListView::viewerController() const
{
    return _viewerController;
}

TransactionsViewer *IngestedDataListView::transactionsViewer() const
{
    return qobject_cast<TransactionsViewer *>(_viewer.data());
}

void IngestedDataListView::refreshAfterFrame()
{
    afterFrame(this, [this] { refresh(); });
}

void IngestedDataListView::setViewer(std::unique_ptr<QWidget> viewer)
{
    delete _viewer.data();
    _viewer = viewer.release();
    if (_viewer)
        _column->insertWidget(_column->indexOf(_readError) + 1, _viewer, 1);
}

void IngestedDataListView::setActionColumn(std::unique_ptr<QWidget> column)
{
    delete _actionColumn.data();
    _actionColumn = column.release();
    if (_actionColumn) {
        _column->addWidget(_actionColumn);
        refresh();
    }
}

QString IngestedDataListView::title() const
{
    return _titleBar->title();
}

MappingProgressPage *IngestedDataListView::progressPage() const
{
    if (auto *page = qobject_cast<MappingProgressPage *>(_viewer.data()))
        return page;
    return _viewer ? _viewer->findChild<MappingProgressPage *>() : nullptr;
}

QAbstractButton *IngestedDataListView::settingsButton() const
{
    return _titleBar->trailingButton();
}
