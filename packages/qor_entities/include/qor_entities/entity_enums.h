/*
 * Declares the closed sets of names that the entities share and turns text into them. In each
 * ORVANE_ENUM the first argument is the type, the second the value an unknown name falls back to,
 * and the rest the enumerators in order, so the fallback appears a second time in that list. The
 * inline functions at the end pass a name to enumFromName with the matching type, and that type
 * alone decides which fallback comes back. A failed lookup is therefore silent: callers receive an
 * ordinary value and must compare the text themselves if they need to know that it was unknown.
 */
#pragma once

#include <qor_core_support/enum_names.h>

// The kinds, states, fields, roles and rights of the service's data. Names and declared order
// are binding: fields are stored by name and some views switch on the position.

ORVANE_ENUM(TransactionTypes, placeholder, placeholder, inboundShipment, outboundShipment,
            marketPlaceRequest, marketPlaceOffer, receiveRequest, shipRequest, pickUpRequest);

// The fallback, frozen, is also a real status, so a result of frozen may mean either a frozen
// transaction or a name that was not recognised.
ORVANE_ENUM(TransactionStatuses, frozen, accepted, active, rejected, drafted, created, inTransit,
            completed, disputed, deleted, frozen);

/// The server resource a transaction record came from.
ORVANE_ENUM(ApiResources, shipment, shipment, request, marketPlace);

// These are the keys of TransactionFieldMap, a std::map, so walking such a map visits the fields
// in this order; moving an entry changes that order too.
ORVANE_ENUM(TransactionFields, note, id, date, sender, senderLocation, altSender,
            altSenderLocation, receiver, receiverLocation, altReceiver, altReceiverLocation,
            transporter, transporterLocation, name, content, contentSummary, contentQuantity,
            cmrBol, note, number, orderNumber, purchaseReference, transportNumber,
            transportStopNumber, cc, amount, autoProcess, hasChildren, linkedShipments,
            carbonCopies, attachments, entityReference, status, type, qord, updatedAt, value,
            createdBy, contractualParty, logs);

ORVANE_ENUM(ItemContentsFields, item, id, item, condition, balance, children, compound, uids,
            previous, initialQuantity, updatedAt);

// balance_correction keeps its underscores, unlike the other names here. Running it through
// toCamelCase first gives "balanceCorrection", which matches nothing and reads as balance.
ORVANE_ENUM(ItemBalances, balance, balance, sale, balance_correction);

ORVANE_ENUM(ItemConditions, whole, whole, dirty, broken, consolidated, missing);

// The state decides how ItemContents treats a unit: one pending uid makes hasActiveUids false, and
// a confirmed uid survives when withChangedQuantity shrinks the line.
ORVANE_ENUM(UidStates, pending, confirmed, pending, discarded, selected, added);

// The trailing underscore in delete_ is needed because delete is a C++ keyword. The fallback
// stands last, so position 0 is accept and must not be taken for "no permission".
ORVANE_ENUM(TransactionPermissions, unknown, accept, complete, completeAndForward,
            completeAndReturn, confirm, correct, delete_, decline, editTransporterNote, toTransit,
            updateWithoutDispute, useUniqueIds, unknown);

ORVANE_ENUM(TransactionRoles, unknown, cc, contractualParty, corrector, creator,
            creatorEqualReceiver, creatorEqualSender, deliver, needsAction, onlyTransporter, pickup,
            receiver, sender, transporter, unknown);

// These names are not interchangeable with TransactionStatuses: draft and toTransit here stand
// beside drafted and inTransit there, so nameToTransactionStatus("draft") gives frozen.
ORVANE_ENUM(TransactionLogCodes, unMapped, unMapped, created, toTransit, completed, updated,
            disputed, frozen, deleted, draft, accepted, rejected);

/// The server's permission keys of company and location roles; `placeholder` is the empty right.
ORVANE_ENUM(PermissionTypes, placeholder, addApi, addCompanyRoles, addLocations, addLocationRoles,
            addUsers, addWebhooks, connectPartner, editApi, editCompanyRoles, editCompanySettings,
            editLocations, editLocationRoles, editUsers, editWebhooks, manageCentralItems,
            removeApi, removeCompanyRoles, removeLocations, removeLocationRoles, removeUsers,
            removeWebhooks, requestNewCoreItems, setNewShipmentsToFrozen, viewApi, viewBilling,
            viewCompanyRoles, viewLocations, viewLocationRoles, viewUsers, viewWebhooks,
            acceptRequests, addContracts, addItems, addMarketplace, addMutations, addRelations,
            completeInboundShipments, completeOutboundShipments, connectTransfollow,
            createInboundShipments, createInstructToShipRequests, createOutboundShipments,
            createPickupRequests, createPoolerDeclarations, createPurchaseInvoices,
            createReceiveRequests, createShipmentTemplates, declineRequests,
            deleteInboundShipments, deleteOutboundShipments, deletePoolerDeclarations,
            deletePurchaseInvoices, deleteShipmentTemplates, disputeInboundShipments,
            disputeOutboundShipments, editContracts, editInboundShipments, editItems,
            editItemsSharingPreferences, editMarketplace, editMutations, editOutboundShipments,
            editPoolerDeclarations, editPurchaseInvoices, editRelationLocations,
            editRelationUniqueItemPreferences, editRequests, editShipmentTemplates,
            exportInventory, exportItems, exportShipments, importItems, importItemsUniqueIds,
            importRelations, importRequests, importShipments, removeContracts, removeItems,
            removeMarketplace, removeMutations, removeRelations, scanShipmentsForTransport,
            selectShipmentTemplates, showInboundShipmentsSummaryDialog,
            showOutboundShipmentsSummaryDialog, toTransitInboundShipments,
            toTransitOutboundShipments, viewAnalysis, viewBalance, viewContracts, viewDueItems,
            viewInventory, viewItems, viewMarketplace, viewMutations, viewNotifications,
            viewPoolerDeclarations, viewPurchaseInvoices, viewRelations, viewRequests,
            viewSharedInventory, transportRouteConsolidateWhileLoading,
            transportRouteReturnWhileOffloading, placeholder);

// Name lookups: exact names (case matters, no trimming), else the enum's fallback.
[[nodiscard]] inline TransactionTypes nameToTransactionType(QStringView name)
{
    return enumFromName<TransactionTypes>(name);
}
[[nodiscard]] inline TransactionStatuses nameToTransactionStatus(QStringView name)
{
    return enumFromName<TransactionStatuses>(name);
}
[[nodiscard]] inline TransactionFields nameToTransactionField(QStringView name)
{
    // An unknown name comes back as note, a real field; storing a value under the result without
    // checking the name would replace the transaction's note.
    return enumFromName<TransactionFields>(name);
}
[[nodiscard]] inline ItemContentsFields nameToItemContentsField(QStringView name)
{
    return enumFromName<ItemContentsFields>(name);
}
[[nodiscard]] inline ItemBalances nameToItemBalance(QStringView name)
{
    return enumFromName<ItemBalances>(name);
}
[[nodiscard]] inline ItemConditions nameToItemCondition(QStringView name)
{
    // "Broken" gives whole here because of its capital, while the mapStringToItemConditions
    // functions of CoreItem and ItemContents ignore case and give broken.
    return enumFromName<ItemConditions>(name);
}
