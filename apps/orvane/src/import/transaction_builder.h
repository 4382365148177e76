#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"
#include "import/value_mapping.h"

#include <qor_entities/entity_enums.h>
#include <qor_entities/field_value.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/transaction.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class AppDataModelInterface;
class MappedValuesController;

/// The value chosen for a cell's text in a field's value mapping; the placeholder (unset) when
/// the field has no controller or the text no mapping.
[[nodiscard]] ValueMapping valueChoiceOf(MappedValuesController *controller, const QString &text);

/// valueChoiceOf for the cells of one field during one build. The rows of a group often repeat
/// a text, and no choice changes while a build runs, so the last answer is kept.
class ValueChoices
{
public:
    explicit ValueChoices(MappedValuesController *controller = nullptr)
        : _controller(controller)
    { }
    [[nodiscard]] const ValueMapping &of(const QString &text)
    {
        if (!_last || _last->first != text)
            _last.emplace(text, valueChoiceOf(_controller, text));
        return _last->second;
    }

private:
    MappedValuesController *_controller;
    std::optional<std::pair<QString, ValueMapping>> _last;
};

/// What a build could not take from a group's rows, for its card.
struct GroupReading
{
    /// What of the group's type, date or place could not be read, and why ("the type cell is
    /// empty"); empty when the group can be compared with the server's shipments.
    QStringList gaps;
    /// For each text field whose rows hold other non-empty texts than the one the transaction
    /// took (the last): those texts, each once, in row order.
    QHash<TransactionFields, QStringList> otherTexts;
};

/// Turns one row group of the source into a local transaction: the fields from the mapped
/// columns of the group's rows (a later row overwrites an earlier one; a text field takes the
/// last non-empty text, so an empty cell never wipes what an earlier row said) and one item
/// contents line per row. Stores and sends nothing.
class TransactionBuilder
{
public:
    /// The lines of one transaction's rows: (core item id, row) → line. A new one is asked for
    /// each build, so it may look things up once for all the rows of that build.
    using ItemContentsOfRow
        = std::function<ItemContents(const QString &coreItemId, const ImportedCells::Row &)>;
    using ItemContentsLines = std::function<ItemContentsOfRow()>;

    TransactionBuilder(std::function<AppDataModelInterface *()> appData,
        std::function<ImportedCellsPointer()> importedValues,
        std::function<ColumnMappings()> transactionColumnMappings,
        std::function<MappedValuesController *(TransactionFields)> valueController,
        ItemContentsLines itemContents);

    /// The transaction of a group: its raw value is the group value, its row usages its rows.
    [[nodiscard]] Transaction build(const ValueMapping &group) const;
    /// What the build of `group` (`built`) could not take from its rows.
    [[nodiscard]] GroupReading readingOf(const ValueMapping &group, const Transaction &built) const;
    /// A stable digest of what the built transaction would tell the server (type, status, date,
    /// texts, parties and lines with their items and quantities), to tell whether a group still
    /// builds the shipment it was once validated against. Local ids and unit codes made anew at
    /// each build do not count.
    [[nodiscard]] static QString fingerprintOf(const Transaction &built);

private:
    // A mapped column that gives a field its value, with the field's value choices.
    struct FieldColumn
    {
        TransactionFields field;
        MappingTypes type;
        int column;
        QString header;
        ValueChoices choices;
        // The last location asked for and its address: a group's rows mostly share one.
        std::optional<std::pair<QString, BaseAddress>> lastAddress = {};
    };
    [[nodiscard]] QList<FieldColumn> fieldColumnsOf(const ColumnMappings &mappings) const;
    void applyRow(TransactionFieldMap &fields, QList<FieldColumn> &columns,
        const ImportedCells::Row &row) const;

    std::function<AppDataModelInterface *()> _appData;
    std::function<ImportedCellsPointer()> _importedValues;
    std::function<ColumnMappings()> _columnMappings;
    std::function<MappedValuesController *(TransactionFields)> _valueController;
    ItemContentsLines _itemContents;
};
