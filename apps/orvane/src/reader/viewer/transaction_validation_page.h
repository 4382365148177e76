#pragma once

#include "reader/data/imported_transaction.h"
#include "reader/viewer/transactions_viewer_controller.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class ErrorMessageView;
class ProgressRing;
class QFrame;
class QLabel;
class QPushButton;
class QorContentTile;
class QorTableView;

/// The active group's built transaction in a card above a table of its server candidates; a
/// tap on a candidate makes it the group's match. The page follows the controller: when
/// another group becomes the active one it shows that group, and the table follows the
/// group's candidates as they arrive. Until the group's query has its answer the frame says it
/// is looking, with a spinning ring; when the query failed, it shows why and a refresh. Either
/// takes the place of the table, whose empty rows would read as "no match".
class TransactionValidationPage final : public QWidget
{
    Q_OBJECT
public:
    explicit TransactionValidationPage(ImportedTransaction *import, QWidget *parent = nullptr);
    ~TransactionValidationPage() override;
    Q_DISABLE_COPY_MOVE(TransactionValidationPage)

    void refresh();

    [[nodiscard]] ImportedTransaction *import() const { return _import; }
    [[nodiscard]] QorContentTile *tile() const { return _tile; }
    [[nodiscard]] QorTableView *table() const { return _table; }
    [[nodiscard]] QFrame *tableFrame() const { return _frame; }
    /// The failure of the group's query, shown in place of the table.
    [[nodiscard]] ErrorMessageView *failureView() const { return _failureView; }
    [[nodiscard]] QPushButton *failureRefreshButton() const { return _failureRefresh; }
    /// Shown in place of the table while the group's query waits for its answer.
    [[nodiscard]] QWidget *lookingPanel() const { return _lookingPanel; }

private:
    void start();
    /// A controller notice: refreshes only when the active group or the columns changed.
    void followController();
    [[nodiscard]] QStringList columnNames() const;
    void follow(ImportedTransaction *import);
    void showQueryOutcome();
    [[nodiscard]] QString translate(const QString &key) const;

    QPointer<TransactionsViewerController> _controller;
    QPointer<ImportedTransaction> _import;
    QMetaObject::Connection _importConnection;
    QorContentTile *_tile = nullptr;
    QFrame *_frame = nullptr;
    QorTableView *_table = nullptr;
    QWidget *_failurePanel = nullptr;
    ErrorMessageView *_failureView = nullptr;
    QPushButton *_failureRefresh = nullptr;
    QWidget *_lookingPanel = nullptr;
    ProgressRing *_lookingRing = nullptr;
    QStringList _shownColumns;
    bool _started = false;
};
