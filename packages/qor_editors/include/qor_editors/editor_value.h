#pragma once

#include <general_entities/data_value.h>
#include <qor_constants/qor_constants.h>
#include <qor_entities/attachment.h>
#include <qor_entities/base_address.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/transaction.h>
#include <qor_entities/transaction_cc.h>
#include <qor_entities/transaction_log.h>
#include <qor_entities/transaction_reference.h>
#include <qor_inputs/text_editing_controller.h>

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <variant>

namespace qor_editors {

/// A text input's controller, shared by the host that owns the value and every field bound to it:
/// typing into a bound field changes it directly.
using TextControllerHandle = std::shared_ptr<TextEditingController>;
using LinkedShipments = QList<Transaction>;

/// What a host returns for one field. "Nothing" is std::monostate. Entities and lists are shared
/// values, so "the same object" is the identity of their shared data.
using EditorValue
    = std::variant<std::monostate, TextControllerHandle, QDate, DataValue, BaseAddress, CoreItem,
        TransactionReference, QList<ItemContents>, QList<TransactionCC>, QList<Attachment>,
        QList<TransactionLog>, QList<BaseAddress>, QList<DataValue>, LinkedShipments>;

[[nodiscard]] TextControllerHandle makeTextController(const QString &text = {});

/// Input data of an editor: one value per field.
using EditorInputData = std::map<EditFields, EditorValue>;

} // namespace qor_editors
