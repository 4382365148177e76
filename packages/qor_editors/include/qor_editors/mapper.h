#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_editors/editor_value.h>

class Template;
class Transaction;

namespace qor_editors {

/// The editor value of a stored transaction's field: texts in a new controller at every call,
/// so editors never share typing; nothing for the fields a transaction does not hold.
[[nodiscard]] EditorValue buildTransactionFieldValue(
    EditFields field, const Transaction &transaction);

/// The editor value a template offers for a field; nothing for what a template does not carry.
/// The date of a template is always today.
[[nodiscard]] EditorValue buildTemplateValue(EditFields field, const Template &source);

} // namespace qor_editors
