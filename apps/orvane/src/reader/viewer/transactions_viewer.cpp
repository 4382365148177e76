/*
 * Hosts the viewer's pages in a QorPackagePage, which takes over the controller and calls back for
 * each page and for their number. The constructor also ties the desktop's back and the question
 * about unsaved changes to the controller, and a logging helper here serves the comparison page's
 * background work.
 */
#include "reader/viewer/transactions_viewer.h"

#include "reader/viewer/mapped_transaction_list_page.h"
#include "reader/viewer/transaction_validation_page.h"
#include "reader/viewer/transactions_viewer_controller.h"
#include "reader/views/mapping_progress_page.h"
#include "viewer_pages_log_p.h"

#include <a_qor_package/package_page.h>
#include <qor_shipments/unsaved_changes_guard.h>
#include <view_framework/back_interceptor.h>
#include <view_framework/navigator.h>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcViewerPages, "orvane.viewer.pages")

void logViewerPageFailure(const char *what, const std::exception_ptr &error)
{
    // An exception_ptr can be read only by throwing it again; a null one throws nothing and logs
    // nothing.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        qCWarning(lcViewerPages) << what << "failed:" << exception.what();
    } catch (...) {
        qCWarning(lcViewerPages) << what << "failed";
    }
}

TransactionsViewer::TransactionsViewer(
    std::unique_ptr<TransactionsViewerController> controller, Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _controller(controller.get())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambda needs its own pointer, since the unique_ptr is moved away in the same call. A
    // disposed controller counts as 0 pages and is not asked further.
    TransactionsViewerController *raw = _controller;
    _page = new QorPackagePage([this](int index) { return buildPage(index); },
        [raw] { return raw->isDisposed() ? 0 : raw->getPageCount(); }, std::move(controller), this);
    layout->addWidget(_page);
    // The desktop's back steps through the viewer's pages before it leaves the screen.
    QPointer<TransactionsViewerController> guarded = _controller;
    // On the mapping page goBack() returns false, so the back is not taken here; on the later
    // pages it returns true.
    new BackInterceptor(this, [guarded] { return guarded && guarded->goBack(); });
    // A correction not yet saved is asked about before any move of the viewer drops it, with
    // the question a close of the window asks.
    QPointer<TransactionsViewer> self = this;
    _controller->setUnsavedWork(
        [self] {
            return self && !qor_shipments::UnsavedChangesGuard::unsavedShipments(self).isEmpty();
        },
        [self]() -> QCoro::Task<bool> {
            // This lambda is no coroutine itself, so the plain answer is wrapped in a small one. A
            // viewer already gone has nothing to settle, and true lets the move go on.
            if (!self)
                return []() -> QCoro::Task<bool> { co_return true; }();
            return qor_shipments::UnsavedChangesGuard::settleBeforeLeaving(self);
        });
}

TransactionsViewer::~TransactionsViewer() = default;

// The candidates page is given the import active now and follows the controller from there; the
// comparison page finds the controller and its match by itself once placed.
std::unique_ptr<QWidget> TransactionsViewer::buildPage(int index) const
{
    switch (index) {
    case TransactionsViewerController::mappingPage:
        return std::make_unique<MappingProgressPage>();
    case TransactionsViewerController::groupsPage:
        return std::make_unique<MappedTransactionListPage>();
    case TransactionsViewerController::candidatesPage:
        return std::make_unique<TransactionValidationPage>(_controller->activeImport());
    case TransactionsViewerController::comparisonPage:
        return std::make_unique<TransactionDiffViewerPage>(_options.detailClient);
    default: {
        auto label = std::make_unique<QLabel>(QString::number(index) + u" does not exist"_s);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    }
}
