#pragma once

#include <qor_shipments/shipment_detail_column.h>

#include <QPointer>

class QWidget;

namespace qor_item_contents {
class QorItemContentsController;
} // namespace qor_item_contents

namespace qor_shipments {

/// The carbon copies' items from the item-contents controller: the distinct items of the
/// shipment's lines and their children. Empty once the controller has ended.
class ItemContentsItemsLookup final : public AvailableItemsLookup
{
public:
    explicit ItemContentsItemsLookup(qor_item_contents::QorItemContentsController *controller);
    ~ItemContentsItemsLookup() override;
    Q_DISABLE_COPY_MOVE(ItemContentsItemsLookup)

    [[nodiscard]] QList<Item> getUniqueItems() const override;

private:
    QPointer<qor_item_contents::QorItemContentsController> _controller;
};

/// What a screen that hosts the shipment editor publishes about its item contents: the
/// controller, for the content element, and the lookup over it, for the carbon copies. The
/// controller stays the host's; the lookup ends with `host`.
void publishItemContents(QWidget *host, qor_item_contents::QorItemContentsController *controller);

} // namespace qor_shipments
