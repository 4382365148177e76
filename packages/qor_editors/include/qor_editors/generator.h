#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_editors/editor_value.h>

#include <QList>

class Template;
class Transaction;

namespace qor_editors {

/// The fields a transaction editor shows: the editable default fields in their given order, then
/// every other editable field in declared order. An optional field joins only when the
/// transaction already holds data for it, so an empty shipment does not open with a column of
/// blank reference texts.
[[nodiscard]] QList<EditFields> generateTransactionFieldList(
    const QList<EditFields> &optionalFields, const QList<EditFields> &defaultFields,
    const Transaction &transaction);

/// The editor value of every field (an entry for each of them). A template fills what the
/// transaction leaves empty and always brings its own content lines; it never renames the
/// transaction. A template without an id changes nothing.
[[nodiscard]] EditorInputData generateTransactionInputData(
    const Template &source, const Transaction &transaction);

} // namespace qor_editors
