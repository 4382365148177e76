#pragma once

#include <qor_core_support/enum_names.h>

#include <QString>

// Other code switches on the position of these values, so their order is part of the contract:
// append nothing in the middle.

/// The server environment the application talks to; its name is what the preferences keep.
ORVANE_ENUM(QorServers, live, live, stage, development, sandbox, localhost, proxy);

/// The fields the generic entity editor can show and edit (positions 0 to 40).
ORVANE_ENUM(EditFields, date, date, sender, altSender, receiver, altReceiver, relation, name,
    itemContents, cmrBol, note, number, qord, orderNumber, purchaseReference, transportNumber,
    transportStopNumber, cc, amount, autoProcess, hasChildren, linkedShipments, logs, attachments,
    entityReference, reference, status, gln, visibility, postcode, phone, streetAddress,
    emailAddress, city, county, coreItem, baseValue, customValue, quantities, addressList,
    itemBalances, selection);

/// The blocks an editor screen is built of; the editor picks a view for each by position.
ORVANE_ENUM(EditorElements, additionalFields, additionalFields, addressInfo, attachments, cc,
    content, coreItem, compoundItems, customValues, date, details, addItem, log, extraFields,
    addRelation, otherFields, lockedFields, qr, receiver, reference, sender, selectValues,
    addresses, status, summary, templates, transporter, selectList, multiSelectList);

/// How a field's current value stands against its stored history.
ORVANE_ENUM(EditorFieldValueStatuses, persistedValue, newValue, addedValue, changedValue,
    deletedValue, persistedValue);

/// The actions the transaction detail offers. `delete_` is named "delete".
ORVANE_ENUM(TransactionActions, back, delete_, createReturn, correct, cancel, save, transit,
    complete, confirm, approve, decline, accept, createTemplate, recreate, draft, back);

/// The size class derived from the window width.
ORVANE_ENUM(ScreenSize, normal, small, normal, large, extraLarge);

/// Which form the sign-in screen shows: credentials, password reset, server choice, or the PIN
/// set-up and confirmation.
ORVANE_ENUM(FormContents, login, login, reset, server, authentication);

ORVANE_ENUM(UidChipSizes, small, small, medium);

/// The context of a transaction list filter.
ORVANE_ENUM(FilterContexts, shipments, shipments);

/// The themes the theme builder can ask for.
ORVANE_ENUM(QorThemeNames, qorDashboard, qorDashboard);

/// The server with exactly this name (case matters); `live` for any other.
[[nodiscard]] QorServers nameToQorServer(const QString &name);
