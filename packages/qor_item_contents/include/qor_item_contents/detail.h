#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace qor_item_contents {

class ItemContentsDetailModel;
class QorItemContentsController;

namespace content_views {
class ItemContentsOverview;
struct ViewContext;
} // namespace content_views

/// The block of one core item: its header and line rows. It publishes the detail model of its
/// core item to the rows below it. The controller ends its models when the edit mode changes,
/// so each refresh asks the controller again for a model once the one held has ended and
/// builds its rows on the new one; a block that kept an ended model would never hear of a
/// change again. Rows made anew end the taking of children of the model's line.
class QorItemContentDetail final : public QWidget
{
    Q_OBJECT
public:
    QorItemContentDetail(const QString &coreItemId, bool hasDivider, QWidget *parent = nullptr);
    ~QorItemContentDetail() override;
    Q_DISABLE_COPY_MOVE(QorItemContentDetail)

    /// Takes a new model when the held one has ended, then refreshes the rows in place.
    void refresh();
    void setHasDivider(bool hasDivider);

    [[nodiscard]] const QString &coreItemId() const { return _coreItemId; }
    [[nodiscard]] ItemContentsDetailModel *model() const { return _model; }
    [[nodiscard]] content_views::ItemContentsOverview *overview() const { return _overview; }
    [[nodiscard]] QWidget *divider() const { return _divider; }

private:
    void takeModel();

    const QString _coreItemId;
    QPointer<QorItemContentsController> _controller;
    QPointer<ItemContentsDetailModel> _model;
    QVBoxLayout *_layout = nullptr;
    content_views::ItemContentsOverview *_overview = nullptr;
    QWidget *_divider = nullptr;
};

} // namespace qor_item_contents
