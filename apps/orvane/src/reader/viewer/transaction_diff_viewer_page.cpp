#include "reader/viewer/transaction_diff_viewer_page.h"

#include "reader/data/imported_transaction.h"
#include "reader/viewer/transactions_viewer_controller.h"
#include "viewer_pages_log_p.h"

#include <inline_failure/error_label.h>
#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_entities/template.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_shipments/item_contents_lookup.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>
#include <qor_themes/app_theme.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qor_item_contents::QorItemContentsController;
using qor_shipments::QorTransactionDetail;
using qor_shipments::ShipmentDetailModel;

namespace {

QList<ItemContents> currentLines(const ShipmentDetailModel &model)
{
    const qor_editors::EditorValue value
        = model.getFieldValue(EditorElements::content, EditFields::itemContents);
    if (const auto *lines = std::get_if<QList<ItemContents>>(&value))
        return *lines;
    return model.transaction().content();
}

QString locationOf(const Transaction &transaction)
{
    switch (transaction.type()) {
    case TransactionTypes::inboundShipment:
        return transaction.receiver().location().id();
    case TransactionTypes::outboundShipment:
        return transaction.sender().location().id();
    default:
        return {};
    }
}

} // namespace

/// One comparison: the models it publishes and the detail over them, which end together.
class TransactionDiffViewerPage::Comparison final : public QWidget
{
public:
    Comparison(const Transaction &imported, const Transaction &match, const QString &token,
        std::shared_ptr<TransactionClient> client, std::function<void()> onStored,
        std::function<void(bool failed)> onLoaded, QWidget *parent)
        : QWidget(parent)
        , _onStored(std::move(onStored))
        , _onLoaded(std::move(onLoaded))
    {
        const QString locationId = locationOf(imported);
        QPointer<Comparison> self = this;
        // The model reports its shipment after every call that ended well: the load of the
        // match, then each save or change of state, which the server now holds.
        const auto onTransaction = [self](const Transaction &) {
            if (self && self->_loaded && self->_onStored)
                self->_onStored();
        };
        const auto ignoreTemplate = [](const Template &) {};
        _model = client ? std::make_unique<ShipmentDetailModel>(
                     locationId, onTransaction, ignoreTemplate, ignoreTemplate, std::move(client))
                        : std::make_unique<ShipmentDetailModel>(
                            locationId, onTransaction, ignoreTemplate, ignoreTemplate, token);
        ShipmentDetailModel *model = _model.get();
        const QList<ItemContents> importedLines = imported.content();
        _contents = std::make_unique<QorItemContentsController>(
            // The current lines are the model's: a match loaded whole by its id brings its own.
            [model, importedLines](
                bool isPrevious) { return isPrevious ? importedLines : currentLines(*model); },
            [self]() -> QList<Item> {
                const AppDataModelInterface *appData
                    = self ? Scope::find<AppDataModelInterface>(self) : nullptr;
                return appData ? appData->getItems() : QList<Item> {};
            },
            // Edited lines go into the shipment being edited, which the editor's save sends.
            [model](const QList<ItemContents> &lines) {
                model->setFieldValue(EditorElements::content, EditFields::itemContents, lines);
            });

        Scope *scope = Scope::of(this);
        scope->publish<ShipmentDetailModel>(model);
        scope->publish<qor_transactions::TransactionDetailModel>(model);
        qor_shipments::publishItemContents(this, _contents.get());

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _detail = new QorTransactionDetail(this);
        layout->addWidget(_detail);

        // A match without sender, receiver or lines is loaded whole by its id; the model shows
        // that one, or its error.
        TransactionChanges changes;
        changes.previous = imported;
        detach(load(Transaction::withChanges(match, changes)),
            [](std::exception_ptr error) { logViewerPageFailure("comparison", error); });
    }

    QCoro::Task<> load(Transaction shipment)
    {
        QPointer<Comparison> self(this);
        auto init = _model->initModel(Template::placeholder(), std::move(shipment));
        co_await std::move(init);
        if (!self)
            co_return;
        // The model leaves the placeholder and its error when the shipment could not be had.
        const bool failed = _model->hasError();
        _loaded = !failed;
        if (_onLoaded)
            _onLoaded(failed);
    }

    ~Comparison() override
    {
        // The views read the models until they go.
        delete _detail;
        _contents->dispose();
        _model->dispose();
    }
    Q_DISABLE_COPY_MOVE(Comparison)

    std::function<void()> _onStored;
    std::function<void(bool failed)> _onLoaded;
    bool _loaded = false;
    std::unique_ptr<ShipmentDetailModel> _model;
    std::unique_ptr<QorItemContentsController> _contents;
    QorTransactionDetail *_detail = nullptr;
};

TransactionDiffViewerPage::TransactionDiffViewerPage(ClientFactory clientFactory, QWidget *parent)
    : QWidget(parent)
    , _clientFactory(std::move(clientFactory))
{
    Scope::onPlaced(this, [this] {
        if (!_started && parentWidget())
            start();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Above the comparison: why the group's validation or ignoring could not be stored.
    _storeFailure = makeErrorLabel(this, currentTheme(this));
    _storeFailure->setObjectName(u"comparisonStoreFailure"_s);
    _storeFailure->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(_storeFailure);
    // Under the detail's error: the shipment is asked for again.
    _retry = new QPushButton(u"Try again"_s, this);
    _retry->setObjectName(u"comparisonRetry"_s);
    _retry->setToolTip(u"Load the server's shipment again"_s);
    _retry->hide();
    connect(_retry, &QPushButton::clicked, this, &TransactionDiffViewerPage::retry);
    layout->addWidget(_retry, 0, Qt::AlignHCenter);
}

TransactionDiffViewerPage::~TransactionDiffViewerPage() = default;

void TransactionDiffViewerPage::retry()
{
    if (!_controller || _controller->remoteMatch().isEmpty())
        return;
    _retry->hide();
    _controller->setComparisonFailed(false);
    buildComparison();
}

void TransactionDiffViewerPage::start()
{
    _controller = Scope::find<TransactionsViewerController>(this);
    if (!_controller)
        return;
    _started = true;
    connect(_controller, &ChangeNotifier::changed, this, &TransactionDiffViewerPage::refresh);
    build();
}

void TransactionDiffViewerPage::refresh()
{
    if (!_controller)
        return;
    _storeFailure->setText(_controller->storeFailure());
    _storeFailure->setVisible(!_controller->storeFailure().isEmpty());
    // Without a match the page is about to go; it keeps what it shows until then.
    if (_controller->remoteMatch().isEmpty())
        return;
    if (_controller->activeIndex() != _builtIndex
        || !_controller->remoteMatch().isSameObject(_builtMatch))
        build();
}

void TransactionDiffViewerPage::build()
{
    _builtIndex = _controller->activeIndex();
    _builtMatch = _controller->remoteMatch();
    // The comparison is built on the next turn of the event loop, not in the one that opened
    // the group: that turn builds the candidate page and paints the list, and with the shipment
    // editor on top it held the window for several frames. The page is still off screen then
    // (the slide passes the candidates first), and it shows what it showed until the new
    // comparison replaces it. Notices before that turn build once, with the latest group.
    if (_buildScheduled)
        return;
    _buildScheduled = true;
    afterFrame(this, [this] {
        _buildScheduled = false;
        buildComparison();
    });
}

void TransactionDiffViewerPage::buildComparison()
{
    // Without a match the page is about to go.
    if (!_controller || _controller->remoteMatch().isEmpty())
        return;
    delete _comparison.data();
    const Transaction imported = _controller->activeImport()->transaction();
    const AuthModel *auth = Scope::find<AuthModel>(this);
    const QString token = auth ? auth->sessionToken() : _controller->sessionToken();
    // A correction the server now holds may move the shipment off the group's candidates or
    // change what their rows show: the group asks again.
    QPointer<TransactionsViewerController> controller = _controller;
    const qsizetype index = _builtIndex;
    auto onStored = [controller, index] {
        if (controller)
            controller->refreshCandidates(index);
    };
    QPointer<TransactionDiffViewerPage> self = this;
    auto onLoaded = [self](bool failed) {
        if (!self)
            return;
        self->_retry->setVisible(failed);
        if (self->_controller)
            self->_controller->setComparisonFailed(failed);
    };
    _retry->hide();
    _comparison
        = new Comparison(imported, _builtMatch, token, _clientFactory ? _clientFactory() : nullptr,
            std::move(onStored), std::move(onLoaded), this);
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(_retry), _comparison, 1);
    ++_buildCount;
}

ShipmentDetailModel *TransactionDiffViewerPage::detailModel() const
{
    return _comparison ? _comparison->_model.get() : nullptr;
}

QorItemContentsController *TransactionDiffViewerPage::itemContents() const
{
    return _comparison ? _comparison->_contents.get() : nullptr;
}

QorTransactionDetail *TransactionDiffViewerPage::detail() const
{
    return _comparison ? _comparison->_detail : nullptr;
}
