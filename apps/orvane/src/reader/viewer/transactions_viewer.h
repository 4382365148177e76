#pragma once

#include "reader/viewer/transaction_diff_viewer_page.h"

#include <QWidget>

#include <memory>

class QorPackagePage;
class TransactionsViewerController;

/// The validation viewer: the paged view over the viewer controller, which it owns from now
/// on and publishes below it, with two to four pages: the mapping progress, the groups, the
/// active group beside its candidates, and the chosen match compared with the group.
class TransactionsViewer final : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        /// The comparison's server client; none makes one from the session token.
        TransactionDiffViewerPage::ClientFactory detailClient;
    };

    explicit TransactionsViewer(std::unique_ptr<TransactionsViewerController> controller,
        Options options = {}, QWidget *parent = nullptr);
    ~TransactionsViewer() override;
    Q_DISABLE_COPY_MOVE(TransactionsViewer)

    /// The page of an index: 0 to 3 as above, any other a text saying it does not exist.
    [[nodiscard]] std::unique_ptr<QWidget> buildPage(int index) const;

    [[nodiscard]] TransactionsViewerController *controller() const { return _controller; }
    [[nodiscard]] QorPackagePage *packagePage() const { return _page; }

private:
    Options _options;
    TransactionsViewerController *_controller = nullptr;
    QorPackagePage *_page = nullptr;
};
