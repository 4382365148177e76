/*
 * Lets a shipment's available items come from an item contents controller, by placing both the
 * controller and a lookup built on it in the host's scope.
 */
#include "qor_shipments/item_contents_lookup.h"

#include <qor_item_contents/item_contents_controller.h>
#include <view_framework/scope.h>

using qor_item_contents::QorItemContentsController;

namespace qor_shipments {

ItemContentsItemsLookup::ItemContentsItemsLookup(QorItemContentsController *controller)
    : _controller(controller)
{ }

ItemContentsItemsLookup::~ItemContentsItemsLookup() = default;

QList<Item> ItemContentsItemsLookup::getUniqueItems() const
{
    return _controller ? _controller->getUniqueItems() : QList<Item>();
}

void publishItemContents(QWidget *host, QorItemContentsController *controller)
{
    // The controller goes in as a raw pointer, while ownership of the lookup passes to the scope.
    Scope *scope = Scope::of(host);
    scope->publish<QorItemContentsController>(controller);
    scope->own<AvailableItemsLookup>(std::make_unique<ItemContentsItemsLookup>(controller));
}

} // namespace qor_shipments
