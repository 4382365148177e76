#pragma once

#include "reader/viewer/transactions_viewer_controller.h"

#include <qor_entities/transaction.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ImportedTransaction;
class QLabel;
class QPushButton;
class TransactionClient;

namespace qor_item_contents {
class QorItemContentsController;
}
namespace qor_shipments {
class QorTransactionDetail;
class ShipmentDetailModel;
} // namespace qor_shipments

/// The chosen server shipment in the shipment editor, with the active group's built
/// transaction as its previous version, so the editor marks where the two differ; the item
/// lines show the shipment's lines against the group's. Edits and saves go to the server
/// through the editor's own actions.
///
/// The page follows the controller: another active group or another match builds the
/// comparison anew, since the paged view keeps this page while the number of pages stays. The
/// comparison is built on the turn of the event loop after the notice that asked for it.
class TransactionDiffViewerPage final : public QWidget
{
    Q_OBJECT
public:
    /// The detail model's server client; none makes one from the session token.
    using ClientFactory = std::function<std::shared_ptr<TransactionClient>()>;

    explicit TransactionDiffViewerPage(ClientFactory clientFactory = {}, QWidget *parent = nullptr);
    ~TransactionDiffViewerPage() override;
    Q_DISABLE_COPY_MOVE(TransactionDiffViewerPage)

    /// Builds the comparison anew when the active group or the match changed.
    void refresh();

    [[nodiscard]] qor_shipments::ShipmentDetailModel *detailModel() const;
    [[nodiscard]] qor_item_contents::QorItemContentsController *itemContents() const;
    [[nodiscard]] qor_shipments::QorTransactionDetail *detail() const;
    /// Shown while the server's shipment could not be loaded; loads it again.
    [[nodiscard]] QPushButton *retryButton() const { return _retry; }
    /// How many times the comparison was built.
    [[nodiscard]] int buildCount() const { return _buildCount; }

private:
    class Comparison;

    void start();
    void build();
    void buildComparison();
    void retry();

    ClientFactory _clientFactory;
    QPointer<TransactionsViewerController> _controller;
    QPointer<Comparison> _comparison;
    QPushButton *_retry = nullptr;
    QLabel *_storeFailure = nullptr;
    qsizetype _builtIndex = -1;
    Transaction _builtMatch = Transaction::placeholder();
    int _buildCount = 0;
    bool _started = false;
    bool _buildScheduled = false;
};
