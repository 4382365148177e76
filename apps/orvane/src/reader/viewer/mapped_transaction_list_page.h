#pragma once

#include "reader/viewer/transactions_viewer_controller.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QorListView;
class ValidationHeader;

/// The viewer's list of groups: one painted card per group with its built transaction's
/// fields under a header of its progress. Only the groups on screen are asked for, and the
/// controller is told which those are, so a long file builds imports only as it is scrolled.
class MappedTransactionListPage final : public QWidget
{
    Q_OBJECT
public:
    /// Headers kept past the rows on screen, so a short scroll back does not look them up anew.
    static constexpr int keptHeaderMargin = 20;

    explicit MappedTransactionListPage(QWidget *parent = nullptr);
    ~MappedTransactionListPage() override;
    Q_DISABLE_COPY_MOVE(MappedTransactionListPage)

    /// Asks the controller again for the rows and the headers for the groups' progress.
    void refresh();

    [[nodiscard]] QorListView *listView() const { return _list; }
    /// The header of a group while it is kept (on screen or near it); nullptr else.
    [[nodiscard]] ValidationHeader *header(int row) const { return _headers.value(row); }
    [[nodiscard]] qsizetype keptHeaderCount() const { return _headers.size(); }

private:
    void start();
    [[nodiscard]] ValidationHeader *headerFor(int row);
    void onRowsShown();
    void repaintRow(int row);

    QPointer<TransactionsViewerController> _controller;
    QorListView *_list = nullptr;
    QHash<int, ValidationHeader *> _headers;
    bool _started = false;
};
