/*
 * Builds a local transaction from the rows of one import group, explains what those rows could not
 * supply, and digests a finished transaction so that it can be compared later. build() folds the
 * rows, in order, into one field map through applyRow() and adds one content line per row, then
 * lays the map over a newly created transaction. readingOf() goes over the same rows again under
 * the same skip rules, so it needs the group together with the transaction built from it. Cells,
 * mappings and controllers are fetched anew in each call through the functions given to the
 * constructor, so nothing is cached between builds.
 */
#include "import/transaction_builder.h"

#include "import/mapped_values_controller.h"

#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>

#include <QCryptographicHash>

#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// A column's text as the value of its field. Most fields take the text; the few that hold
// another kind get the amount's number, or nothing, so that mapping such a column can never
// make the whole transaction unbuildable.
FieldValue textValueOf(TransactionFields field, const QString &text)
{
    switch (field) {
    case TransactionFields::amount: {
        bool isNumber = false;
        // The whole text must be a base 10 integer: "12" gives 12, while "12.5" gives an empty
        // value instead of 12.
        const qint64 amount = text.toLongLong(&isNumber, 10);
        return isNumber ? FieldValue(amount) : FieldValue();
    }
    case TransactionFields::entityReference:
    case TransactionFields::sender:
    case TransactionFields::receiver:
    case TransactionFields::altSender:
    case TransactionFields::altReceiver:
    case TransactionFields::transporter:
    case TransactionFields::content:
    case TransactionFields::cc:
    case TransactionFields::attachments:
    case TransactionFields::autoProcess:
    case TransactionFields::hasChildren:
        return {};
    // A field not listed above is taken as text, so a new field of another kind needs its own case
    // here.
    default:
        return text;
    }
}

// An absent cell reads "", a cell that is there without a value "null".
bool isBlank(const QString &text)
{
    // Only the emptiness test trims: "  " is blank, but " null" and "NULL" count as real texts.
    return text.trimmed().isEmpty() || text == u"null"_s;
}

// Probes textValueOf() with an empty text, so the list of fields that take no text is kept in that
// one switch.
bool holdsText(TransactionFields field)
{
    return field != TransactionFields::amount
        && std::holds_alternative<QString>(textValueOf(field, QString()));
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// A line as it counts for the server: its core item, count, condition, balance and children.
Json lineFingerprint(const ItemContents &line)
{
    // Children are digested the same way, depth first and in their given order, so moving a child
    // changes the result. A line without children gets an empty array.
    Json children = Json::array();
    for (const ItemContents &child : line.children())
        children.push_back(lineFingerprint(child));
    Json json = Json::object();
    // The line's own id and its unit codes stay out, as they may differ between two builds of the
    // same rows. Three units give quantity 3 whatever their codes are.
    json["coreItem"] = json_write::text(line.item().coreItem().id());
    // A line's count is its units, as the server is sent it.
    json["quantity"] = qint64(line.uids().size());
    json["condition"] = json_write::text(enumName(line.condition()));
    json["balance"] = json_write::text(enumName(line.balance()));
    json["children"] = std::move(children);
    return json;
}

} // namespace

// Callers need no null check: a field without a controller gets the unset placeholder. Unset is
// not ignored, so the cells of such a field are still applied.
ValueMapping valueChoiceOf(MappedValuesController *controller, const QString &text)
{
    if (!controller)
        return ValueMapping::placeholder();
    return controller->getMappedValue(text);
}

// Only stores the functions; none is called before a build or a reading. Each must hold a callable
// by then, since calling an empty std::function throws.
TransactionBuilder::TransactionBuilder(std::function<AppDataModelInterface *()> appData,
    std::function<ImportedCellsPointer()> importedValues,
    std::function<ColumnMappings()> transactionColumnMappings,
    std::function<MappedValuesController *(TransactionFields)> valueController,
    ItemContentsLines itemContents)
    : _appData(std::move(appData))
    , _importedValues(std::move(importedValues))
    , _columnMappings(std::move(transactionColumnMappings))
    , _valueController(std::move(valueController))
    , _itemContents(std::move(itemContents))
{ }

Transaction TransactionBuilder::build(const ValueMapping &group) const
{
    const ImportedCellsPointer cells = _importedValues();
    const ColumnMappings mappings = _columnMappings();

    // The first transaction column named content wins, and a column of that name on another entity
    // does not count. If there is none, the placeholder's index and header are used for the cell
    // lookup below.
    ColumnMapping contentColumn = ColumnMapping::placeholder();
    for (const ColumnMapping &mapping : mappings) {
        if (mapping.fieldName() == u"content"_s
            && mapping.entityType() == EntityTypes::transaction) {
            contentColumn = mapping;
            break;
        }
    }

    // Starting values, which stay unless a row's cell replaces them: a group without a date column
    // is dated 01-01-2000, and qord is the group's own value.
    TransactionFieldMap fields;
    fields[TransactionFields::type] = TransactionTypes::placeholder;
    fields[TransactionFields::status] = TransactionStatuses::drafted;
    fields[TransactionFields::date] = u"01-01-2000"_s;
    fields[TransactionFields::qord] = group.rawValue();

    // Columns, value controllers and the lines' lookups are taken once per build, at its first
    // row and in the order in which each row asks for them, so a field's controller is still
    // made (and loaded) when a row first needs it.
    std::optional<QList<FieldColumn>> columns;
    ValueChoices contentChoices;
    ItemContentsOfRow lineOf;
    QList<ItemContents> content;
    content.reserve(group.rowUsages().size());
    for (const RowKey rowKey : group.rowUsages()) {
        const ImportedCells::Row row = cells->row(rowKey);
        if (!columns)
            columns = fieldColumnsOf(mappings);
        applyRow(fields, *columns, row);

        // An empty std::function tests false, so this runs at the first row only. A group without
        // rows asks for neither the content controller nor the line lookup.
        if (!lineOf) {
            contentChoices = ValueChoices(_valueController(TransactionFields::content));
            lineOf = _itemContents();
        }
        const ImportedValue &cell
            = row.cellUnder(contentColumn.columnIndex(), contentColumn.header());
        // The reference points into the single answer that contentChoices keeps, so it must not be
        // used after another text has been asked for.
        const ValueMapping &choice = contentChoices.of(cell.value());
        // An ignored row still adds a line, with the placeholder item, so the content has as many
        // lines as the group has rows. An unset choice is not ignored and goes to lineOf with the
        // identifier it has.
        if (choice.state() == ValueMapStates::ignored)
            content.append(ItemContents::createNew(Item::placeholder(), {.id = QString()}));
        else
            content.append(lineOf(choice.mappedEntity().identifier(), row));
    }

    // The map may hold another kind under these keys: a type column mapped as plain text leaves a
    // QString there. get_if then gives null and the default is used, where std::get would throw.
    const auto *type = std::get_if<TransactionTypes>(&fields[TransactionFields::type]);
    const auto *status = std::get_if<TransactionStatuses>(&fields[TransactionFields::status]);
    // The lines are passed here because the field map does not carry them: columns named content
    // are left out of it.
    const Transaction created = Transaction::createNew(type ? *type : TransactionTypes::placeholder,
        {.content = content, .status = status ? *status : TransactionStatuses::drafted});
    return Transaction::fromChangesMap(fields, created);
}

QList<TransactionBuilder::FieldColumn> TransactionBuilder::fieldColumnsOf(
    const ColumnMappings &mappings) const
{
    QList<FieldColumn> columns;
    columns.reserve(mappings.size());
    for (const ColumnMapping &mapping : mappings) {
        const MappingTypes type = mapping.mappingType();
        // Content is left out because build() reads that column itself. If this condition changes,
        // the one in columnOf inside readingOf() must change with it, or the reasons given will be
        // about other columns than those used.
        if (type == MappingTypes::entityValue || type == MappingTypes::notSet
            || mapping.fieldName() == u"content"_s)
            continue;
        const TransactionFields field = nameToTransactionField(mapping.fieldName());
        columns.append({field, type, mapping.columnIndex(), mapping.header(),
            ValueChoices(_valueController(field))});
    }
    return columns;
}

// Writes one row into the fields. The columns are taken by mutable reference because each one
// carries its last choice and last address over to the next row.
void TransactionBuilder::applyRow(
    TransactionFieldMap &fields, QList<FieldColumn> &columns, const ImportedCells::Row &row) const
{
    for (FieldColumn &column : columns) {
        const TransactionFields field = column.field;
        // A sheet of another layout has no value for this field: it leaves the field alone.
        if (!row.holdsHeader(column.column, column.header))
            continue;
        const ImportedValue &cell = row.cellAt(column.column);
        const ValueMapping &choice = column.choices.of(cell.value());
        // An ignored cell leaves the field as an earlier row or the starting value set it; it does
        // not clear it.
        if (choice.state() == ValueMapStates::ignored)
            continue;

        const QString &chosen = choice.mappedEntity().identifier();
        switch (column.type) {
        case MappingTypes::string:
            // A remark written on one row of the group must not be wiped by the empty cells
            // of the rows after it.
            if (isBlank(cell.value()))
                break;
            fields[field] = textValueOf(field, cell.value());
            break;
        // Unlike plain text, these take the cell even when it is blank. Rows dated "05-03-2024"
        // and then "" leave the date blank, which readingOf() reports as an empty date cell.
        case MappingTypes::groupBy:
        case MappingTypes::parsedDate:
            fields[field] = textValueOf(field, cell.value());
            break;
        // The chosen identifier is read as an enum name. Fields other than type and status are
        // emptied here, which also removes what an earlier row gave.
        case MappingTypes::enumValue:
            if (field == TransactionFields::type)
                fields[field] = nameToTransactionType(chosen);
            else if (field == TransactionFields::status)
                fields[field] = nameToTransactionStatus(chosen);
            else
                fields[field] = std::monostate();
            break;
        case MappingTypes::entityId:
            if (field == TransactionFields::sender || field == TransactionFields::receiver) {
                // The address is looked up again only when the identifier differs from the
                // previous row's: A, A, B, A costs three lookups. Two cell texts mapped to one
                // identifier share the address.
                if (!column.lastAddress || column.lastAddress->first != chosen)
                    column.lastAddress.emplace(chosen, _appData()->baseAddressFromRelation(chosen));
                fields[field] = column.lastAddress->second;
            } else
                fields[field] = std::monostate();
            break;
        // fieldColumnsOf() has already left both kinds out.
        case MappingTypes::notSet:
        case MappingTypes::entityValue:
            break;
        }
    }
}

GroupReading TransactionBuilder::readingOf(
    const ValueMapping &group, const Transaction &built) const
{
    GroupReading reading;
    const ImportedCellsPointer cells = _importedValues();
    if (!cells)
        return reading;
    const ColumnMappings mappings = _columnMappings();
    QList<ImportedCells::Row> rows;
    rows.reserve(group.rowUsages().size());
    for (const RowKey rowKey : group.rowUsages())
        rows.append(cells->row(rowKey));
    // Finds the first column that gives a field its value, by the rule of fieldColumnsOf(), or
    // null. The pointer leads into the local mappings and is good only during this call.
    const auto columnOf = [&mappings](TransactionFields field) -> const ColumnMapping * {
        for (const ColumnMapping &mapping : mappings) {
            const MappingTypes type = mapping.mappingType();
            if (type != MappingTypes::entityValue && type != MappingTypes::notSet
                && mapping.fieldName() != u"content"_s
                && nameToTransactionField(mapping.fieldName()) == field)
                return &mapping;
        }
        return nullptr;
    };

    // Texts the rows hold beside the one a text field took, which would vanish unseen.
    for (const ColumnMapping &mapping : mappings) {
        const TransactionFields field = nameToTransactionField(mapping.fieldName());
        // Comparing addresses keeps only the first column of a field, so a field gets at most one
        // entry.
        if (mapping.mappingType() != MappingTypes::string || !holdsText(field)
            || columnOf(field) != &mapping)
            continue;
        ValueChoices choices(_valueController(field));
        QStringList texts;
        for (const ImportedCells::Row &row : rows) {
            if (!row.holdsHeader(mapping.columnIndex(), mapping.header()))
                continue;
            const QString &text = row.cellAt(mapping.columnIndex()).value();
            if (!isBlank(text) && choices.of(text).state() != ValueMapStates::ignored)
                texts.append(text);
        }
        if (texts.isEmpty())
            continue;
        // The last text left after the blank and ignored ones are dropped is the one applyRow()
        // kept. The texts A, B, A keep A and report B; A, B, C report A and B.
        const QString kept = texts.last();
        texts.removeDuplicates();
        texts.removeAll(kept);
        if (!texts.isEmpty())
            reading.otherTexts.insert(field, texts);
    }

    // Why a type or place the rows gave could not be read: the cell of the last row that
    // was not ignored decided it, as in the build.
    const auto whyNot
        = [&](TransactionFields field, const QString &label, const QString &kind) -> QString {
        const ColumnMapping *column = columnOf(field);
        if (!column)
            return u"no column gives the "_s + label;
        ValueChoices choices(_valueController(field));
        // Kept apart so that an ignored cell in a later row does not hide the cell that decided.
        // The ignored text is named only when no row decided anything.
        std::optional<QString> decided;
        std::optional<QString> ignored;
        for (const ImportedCells::Row &row : rows) {
            if (!row.holdsHeader(column->columnIndex(), column->header()))
                continue;
            const QString &text = row.cellAt(column->columnIndex()).value();
            if (choices.of(text).state() == ValueMapStates::ignored)
                ignored = text;
            else
                decided = text;
        }
        if (!decided && ignored)
            return u"the "_s + label + u' ' + quoted(*ignored) + u" is ignored"_s;
        if (!decided)
            return u"no row has a "_s + label + u" cell"_s;
        if (isBlank(*decided))
            return u"the "_s + label + u" cell is empty"_s;
        // No identifier means that nobody has chosen one yet. With an identifier, the choice was
        // made but the build got nothing usable from it, which is the last case.
        if (choices.of(*decided).mappedEntity().identifier().isEmpty())
            return u"the "_s + label + u' ' + quoted(*decided) + u" is not mapped to "_s + kind
                + u" yet"_s;
        // mid(2) cuts the leading article, "a place" becoming "place", so each kind passed in must
        // begin with "a ".
        return u"the "_s + label + u' ' + quoted(*decided) + u" names no "_s + kind.mid(2);
    };

    const TransactionTypes type = built.type();
    if (type == TransactionTypes::placeholder)
        reading.gaps.append(whyNot(TransactionFields::type, u"type"_s, u"a type"_s));
    if (!built.parsedDate()) {
        reading.gaps.append(isBlank(built.date())
                ? u"the date cell is empty"_s
                : u"the date "_s + quoted(built.date()) + u" names no day"_s);
    }
    // The type decides which side has to be a known place: the receiver for inbound, the sender
    // for outbound. The opposite party is not examined.
    if (type == TransactionTypes::inboundShipment || type == TransactionTypes::outboundShipment) {
        const bool inbound = type == TransactionTypes::inboundShipment;
        const TransactionFields field
            = inbound ? TransactionFields::receiver : TransactionFields::sender;
        const QString label = inbound ? u"receiver"_s : u"sender"_s;
        const QString locationId = (inbound ? built.receiver() : built.sender()).location().id();
        // An empty id is explained from the cells. An id containing "new" did come from a mapping,
        // so the cells have nothing to explain and it gets a fixed reason.
        if (locationId.isEmpty())
            reading.gaps.append(whyNot(field, label, u"a place"_s));
        else if (locationId.contains(u"new"_s))
            reading.gaps.append(u"the "_s + label
                + u" is a place made on this device, which the server does not know"_s);
    } else if (type != TransactionTypes::placeholder) {
        // Every type other than the two shipments ends with a gap here. The placeholder is
        // excepted because its gap was added above.
        reading.gaps.append(u"a group of type "_s + enumName(type)
            + u" is not compared with the server's shipments"_s);
    }
    return reading;
}

QString TransactionBuilder::fingerprintOf(const Transaction &built)
{
    Json record = built.toJson();
    Json lines = Json::array();
    for (const ItemContents &line : built.content())
        lines.push_back(lineFingerprint(line));
    // Replaces what toJson() wrote under content, so that line ids and unit codes do not reach the
    // digest.
    record["content"] = std::move(lines);
    // The result is "1:" and 64 hex digits. Changing what toJson() or lineFingerprint() writes
    // alters the digest of an unchanged transaction, so the form's number has to change with it.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromStdString(record.dump()), QCryptographicHash::Sha256);
    // The form's number first: a later form is told from a changed shipment.
    return u"1:"_s + QString::fromLatin1(digest.toHex());
}
