#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_editors/editor_value.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/field_value.h>

#include <QString>

class Transaction;

// Stateless translations between the editor's fields and a transaction. The detail model builds
// its changes map, empties switched-off fields and shows the history markers with them.

/// The transaction field an editor field writes. Raises MapperException (qor_exceptions) for
/// the fields a transaction takes from nowhere but the server: qord, logs, reference, status and
/// every field after entityReference.
[[nodiscard]] TransactionFields mapToTransactionFields(EditFields field);

/// What the field's editor value becomes in the transaction's field map, or nothing. Nothing
/// leaves the transaction's own value in place, so a value that is missing, of the wrong kind or
/// unreadable (an amount that is no whole number) never overwrites or fails the save.
[[nodiscard]] FieldValue buildSubmitValue(
    EditFields field, const qor_editors::EditorInputData &inputData);

/// A new empty editor value for a field that is switched off; nothing, with a console line, for
/// a field that has no empty form.
[[nodiscard]] qor_editors::EditorValue buildEmptyTransactionValue(EditFields field);

/// The field of a stored transaction as the history shows it.
[[nodiscard]] QString buildStringValue(EditFields field, const Transaction &transaction);

/// Whether the field differs from the transaction's previous state; false without one. Lists and
/// references count as changed unless they are the very same object, so two reads from the
/// server always differ.
[[nodiscard]] bool valueHasChanged(EditFields field, const Transaction &transaction);

/// The action of that exact name; `save` for any other text.
[[nodiscard]] TransactionActions nameToAction(const QString &text);
