#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class ElidingLabel;

namespace qor_item_contents {

class QorItemContentDetail;
class QorItemContentsController;

namespace content_views {
class RowStack;
} // namespace content_views

/// The item contents of a transaction: one block per core item, or the no-data texts. It
/// follows the controller published above it and refreshes its blocks in place; a block is
/// made only for a core item that was not listed before. The host that changes the
/// controller's edit mode (which does not notify) calls refresh() afterwards.
class QorItemContentsList final : public QWidget
{
    Q_OBJECT
public:
    /// The column count of the host element changes nothing in what the list shows.
    explicit QorItemContentsList(int columnCount = 1, QWidget *parent = nullptr);
    ~QorItemContentsList() override;
    Q_DISABLE_COPY_MOVE(QorItemContentsList)

    void refresh();

    [[nodiscard]] int columnCount() const { return _columnCount; }
    /// The blocks made now, in list order.
    [[nodiscard]] QList<QorItemContentDetail *> blocks() const;
    [[nodiscard]] QWidget *noData() const { return _noData; }
    [[nodiscard]] QorItemContentsController *controller() const { return _controller; }

private:
    int _columnCount;
    QPointer<QorItemContentsController> _controller;
    QWidget *_noData = nullptr;
    ElidingLabel *_noDataTitle = nullptr;
    ElidingLabel *_noDataDescription = nullptr;
    content_views::RowStack *_blocks = nullptr;
    QStringList _coreItemIds;
};

} // namespace qor_item_contents
