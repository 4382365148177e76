#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_editors/editor_value.h>

class Template;
class Transaction;

namespace qor_editors {

/// Whether an editor value counts as filled in: a text controller with text, any date, a list
/// with entries, a chosen entity (an identifier) or a set address. Nothing and every other kind
/// count as empty.
[[nodiscard]] bool isValidInput(const EditorValue &value);

/// Whether the field may be edited for the transaction's type. A type fixes some parties: the
/// receiver of inbound shipments and receive requests, the sender of outbound shipments and
/// pick-up requests, both of marketplace entries.
[[nodiscard]] bool canEditField(EditFields field, const Transaction &transaction);

/// Whether the stored transaction holds something for the field. The status always counts.
[[nodiscard]] bool hasTransactionData(EditFields field, const Transaction &transaction);

/// Whether the template offers something for the field; never for a template without an id.
[[nodiscard]] bool hasTemplateData(EditFields field, const Template &source);

} // namespace qor_editors
