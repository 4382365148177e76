/*
 * Works out which fields an editor offers for a transaction, and the values it starts with when a
 * template is applied.
 */
#include "qor_editors/generator.h"

#include "qor_editors/mapper.h"
#include "qor_editors/validator.h"

#include <qor_entities/template.h>
#include <qor_entities/transaction.h>

namespace qor_editors {

QList<EditFields> generateTransactionFieldList(const QList<EditFields> &optionalFields,
    const QList<EditFields> &defaultFields, const Transaction &transaction)
{
    QList<EditFields> fields;
    for (const EditFields field : defaultFields) {
        if (canEditField(field, transaction))
            fields << field;
    }
    // The defaults keep their given order and come first; the rest follow in enum order, without
    // repeating a field already taken.
    for (const EditFields field : enumValues<EditFields>()) {
        if (fields.contains(field))
            continue;
        // An optional field counts only if the transaction has data for it; other fields count
        // regardless.
        const bool counts
            = !optionalFields.contains(field) || hasTransactionData(field, transaction);
        if (counts && canEditField(field, transaction))
            fields << field;
    }
    return fields;
}

EditorInputData generateTransactionInputData(const Template &source, const Transaction &transaction)
{
    EditorInputData data;
    for (const EditFields field : enumValues<EditFields>()) {
        // The template fills fields the transaction has no data for. Two fields differ: name is
        // not taken from the template, and itemContents is taken from it even when the transaction
        // has its own.
        const bool fromTemplate = hasTemplateData(field, source) && field != EditFields::name
            && (!hasTransactionData(field, transaction) || field == EditFields::itemContents);
        data[field] = fromTemplate ? buildTemplateValue(field, source)
                                   : buildTransactionFieldValue(field, transaction);
    }
    return data;
}

} // namespace qor_editors
