/*
 * Shows one import's field values in a tile above a frame that holds three alternatives: the
 * candidate table, a failure panel and a looking panel. Nothing but an empty column exists until
 * the page is placed where a controller can be found; start() then builds the widgets, whose
 * callbacks read the import and the controller at each call, so another group needs no new
 * widgets. Notices come on two paths: the import's update the frame and the table directly, while
 * the controller's pass the filter in followController() before refresh() runs. A tap on a row
 * goes the other way and hands that candidate to the controller.
 */
#include "reader/viewer/transaction_validation_page.h"

#include "reader/data/imported_transaction.h"
#include "reader/viewer/transactions_viewer_controller.h"

#include <qor_core/error_message_view.h>
#include <qor_elements/qor_content_tile.h>
#include <qor_elements/qor_table_view.h>
#include <qor_entities/entity_enums.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_transactions/transactions_model.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TransactionValidationPage::TransactionValidationPage(ImportedTransaction *import, QWidget *parent)
    : QWidget(parent)
    , _import(import)
{
    // start() does not check _started itself: without the test here, a second placement would add
    // another tile and frame and connect to the controller twice.
    Scope::onPlaced(this, [this] {
        if (!_started && parentWidget())
            start();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
}

TransactionValidationPage::~TransactionValidationPage() = default;

// Without a language model in scope the key itself is the text.
QString TransactionValidationPage::translate(const QString &key) const
{
    const LanguageModel *language = Scope::find<LanguageModel>(this);
    if (!language)
        return key;
    TranslateArgs args;
    args.capitalize = true;
    return language->translate(key, args);
}

void TransactionValidationPage::start()
{
    _controller = Scope::find<TransactionsViewerController>(this);
    if (!_controller)
        return;
    // Set only once a controller was found, so a placement without one leaves the page free to try
    // again at the next.
    _started = true;
    // The paged view builds this page again only when the number of pages changes; another
    // group opened while it stays shows here all the same.
    connect(
        _controller, &ChangeNotifier::changed, this, &TransactionValidationPage::followController);

    // The child widgets holding the callbacks below are deleted by the QWidget base, after this
    // page's own members are gone. The guarded pointer is null by then, so a late call returns an
    // empty value instead of reading them.
    QPointer<TransactionValidationPage> self = this;
    QorContentTile::Inputs card;
    card.headerBuilder = [] {
        return buildHeaderView(HeaderShape::ofText(u"The mapped transaction in a card"_s));
    };
    card.columns = [self] {
        return self && self->_controller ? self->_controller->buildContentData()
                                         : QList<DisplayContent> {};
    };
    card.valueText = [self](const QString &field) -> QString {
        if (!self || !self->_import)
            return {};
        return self->_import->getFieldValue(nameToTransactionField(field),
            [self](const QString &key) { return self ? self->translate(key) : key; });
    };
    card.color = [self](const QString &field) -> std::optional<QColor> {
        // A null page gives null settings too, so the one test of settings below also keeps self
        // from being dereferenced when it is gone.
        const AppSettingsModelInterface *settings
            = self ? Scope::find<AppSettingsModelInterface>(self) : nullptr;
        if (!settings || !self->_import)
            return std::nullopt;
        return self->_import->getFieldColor(nameToTransactionField(field), *settings);
    };
    // Copied before the inputs are moved into the tile, which may leave card.columns empty. The
    // table gets the same callback, so both show the controller's columns in the same order.
    const ColumnsCallback columns = card.columns;
    _tile = new QorContentTile(std::move(card), this);
    layout()->addWidget(_tile);

    _frame = new QFrame(this);
    _frame->setObjectName(u"candidatesFrame"_s);
    const AppTheme &theme = currentTheme(this);
    // The selector names this one frame: QLabel is a QFrame too, so a plain QFrame rule would draw
    // the border around the labels inside as well.
    _frame->setStyleSheet(
        u"QFrame#candidatesFrame { border: 2px solid %1; border-radius: 10px; }"_s.arg(
            theme.primaryColor.name()));
    auto *frameLayout = new QVBoxLayout(_frame);
    frameLayout->setContentsMargins(4, 4, 4, 4);

    QorTableViewInputs table;
    // The task ends without waiting for the server; what the request brings reaches the table
    // through the change notices connected in follow().
    table.refreshCallback = [self]() -> QCoro::Task<> {
        if (self && self->_import)
            self->_import->refreshCandidates();
        co_return;
    };
    table.columnsCallback = columns;
    const LanguageModel *language = Scope::find<LanguageModel>(this);
    table.emptyText
        = language ? language->translate(u"shipments.no_data"_s) : u"shipments.no_data"_s;
    table.itemCount = [self] {
        return self && self->_import ? int(self->_import->remoteTransactions().size()) : 0;
    };
    table.valueText = [self](int row, const QString &field) -> QString {
        if (!self || !self->_import)
            return {};
        return self->_import->getServerContentFieldValue(
            row, field, [self](const QString &key) { return self ? self->translate(key) : key; });
    };
    table.color = [self](int row, const QString &field) -> std::optional<QColor> {
        const AppSettingsModelInterface *settings
            = self ? Scope::find<AppSettingsModelInterface>(self) : nullptr;
        if (!settings || !self->_import)
            return std::nullopt;
        return self->_import->getServerContentFieldColor(*settings, row, field);
    };
    table.tap = [self](int row) -> QCoro::Task<> {
        if (!self || !self->_import || !self->_controller)
            co_return;
        // The row is checked against the list as it is at the tap: with two candidates, rows 0 and
        // 1 pass and row 2 does nothing.
        const QList<Transaction> candidates = self->_import->transactionsModel().transactionList();
        if (row >= 0 && row < candidates.size())
            self->_controller->setRemoteMatch(candidates.at(row));
    };
    _table = new QorTableView(std::move(table), _frame);
    frameLayout->addWidget(_table);

    _failurePanel = new QWidget(_frame);
    auto *failureColumn = new QVBoxLayout(_failurePanel);
    _failureView = new ErrorMessageView(QString(), QString(), _failurePanel);
    _failureRefresh = new QPushButton(u"Refresh"_s, _failurePanel);
    _failureRefresh->setCursor(Qt::PointingHandCursor);
    _failureRefresh->setStyleSheet(
        u"QPushButton { border: 1px solid %1; border-radius: 4px; color: %1;"
        " padding: 8px 20px; background: transparent; }"
        " QPushButton:pressed { background: %2; }"_s.arg(
            theme.colorScheme.primary.name(), theme.highlightColor.name(QColor::HexArgb)));
    // The table is hidden while the failure shows, so its own refresh is out of reach and this
    // button makes the same request.
    connect(_failureRefresh, &QPushButton::clicked, this, [this] {
        if (_import)
            _import->refreshCandidates();
    });
    failureColumn->addStretch(1);
    failureColumn->addWidget(_failureView, 0, Qt::AlignHCenter);
    failureColumn->addWidget(_failureRefresh, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);
    _failurePanel->hide();
    frameLayout->addWidget(_failurePanel);

    _lookingPanel = new QWidget(_frame);
    _lookingPanel->setObjectName(u"candidatesLooking"_s);
    auto *lookingColumn = new QVBoxLayout(_lookingPanel);
    _lookingRing = new ProgressRing(_lookingPanel);
    _lookingRing->setFixedSize(50, 50);
    _lookingRing->setStrokeWidth(3);
    _lookingRing->setColor(theme.colorScheme.primary);
    auto *lookingText
        = new QLabel(u"Looking for matching shipments on the server"_s, _lookingPanel);
    lookingText->setAlignment(Qt::AlignCenter);
    lookingColumn->addStretch(1);
    lookingColumn->addWidget(_lookingRing, 0, Qt::AlignHCenter);
    lookingColumn->addWidget(lookingText, 0, Qt::AlignHCenter);
    lookingColumn->addStretch(1);
    _lookingPanel->hide();
    frameLayout->addWidget(_lookingPanel);

    layout()->addWidget(_frame);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(_frame, 1);

    // These three steps need the widgets above. The import may have changed before it was
    // connected, so its present outcome is read once here; the stored columns keep the first
    // controller notice from looking like a change of columns.
    follow(_import);
    _shownColumns = columnNames();
    showQueryOutcome();
}

// Leaves exactly one of the three alternatives visible. A pending query shows the looking panel, a
// finished one that failed the failure panel, and any other case the table; without an import that
// is a table of no rows.
void TransactionValidationPage::showQueryOutcome()
{
    if (!_table || !_failurePanel || !_lookingPanel)
        return;
    // Until the answer: read from the group, which also waits in the queue or for its stored
    // progress before its request goes out; the list model alone knows only the request.
    const bool looking = _import && _import->queryState() != ImportedTransaction::QueryStates::done;
    // While the query is pending, looking wins over whatever queryFailed() says, so the two panels
    // never show together.
    const bool failed = !looking && _import && _import->queryFailed();
    if (failed) {
        const qor_transactions::TransactionsModel &model = _import->transactionsModel();
        _failureView->setError(model.failureKey(), model.failureDescriptionKey());
    } else {
        _failureView->setError(QString(), QString());
    }
    _failurePanel->setVisible(failed);
    _lookingPanel->setVisible(looking);
    _table->setVisible(!failed && !looking);
}

// The old connection goes first, so a group left behind no longer refreshes the table, and
// following the same import twice does not double its notices. A null import leaves the page
// connected to none.
void TransactionValidationPage::follow(ImportedTransaction *import)
{
    disconnect(_importConnection);
    _import = import;
    // Candidates checked against the store arrive after the fetch has ended.
    if (_import) {
        _importConnection = connect(_import, &ChangeNotifier::changed, this, [this] {
            showQueryOutcome();
            if (_table)
                _table->refresh();
        });
    }
}

// The result serves only for comparison with _shownColumns. Lists compare in order, so two columns
// changing places count as a change just as a new label does.
QStringList TransactionValidationPage::columnNames() const
{
    QStringList names;
    if (_controller) {
        for (const DisplayContent &column : _controller->buildContentData())
            names.append(column.toString() + u' ' + column.label());
    }
    return names;
}

// An active index of -1 never counts as another group, although activeImport() then returns the
// placeholder, which differs from the import shown. While the field values load, an active group
// gives the placeholder too: the page follows it until the controller's notice at the end of
// loading brings the built import.
void TransactionValidationPage::followController()
{
    if (!_controller)
        return;
    // Most of the controller's notices are the pages moving, and one held back falls as the
    // slide ends: refreshing for them built the table's rows again under the user's eyes. The
    // page shows the active group's import, which notifies of its own candidates, under the
    // controller's columns; only a change of either refreshes it.
    const bool otherGroup
        = _controller->activeIndex() >= 0 && _controller->activeImport() != _import.data();
    if (otherGroup || columnNames() != _shownColumns)
        refresh();
}

// The import is switched before anything is redrawn, because the tile and the table read it
// through their callbacks. An import that is still the same keeps its connection.
void TransactionValidationPage::refresh()
{
    if (!_controller)
        return;
    // Without an active group the page is about to go; it keeps what it shows until then.
    if (_controller->activeIndex() >= 0) {
        ImportedTransaction *active = _controller->activeImport();
        if (active != _import.data())
            follow(active);
    }
    _shownColumns = columnNames();
    if (_tile)
        _tile->refresh();
    // A newly followed import may have had its answer long ago and send no further notice, so its
    // state is read here.
    showQueryOutcome();
    if (_table)
        _table->refresh();
}
