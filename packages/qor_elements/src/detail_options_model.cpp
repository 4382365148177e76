/*
 * A flat list of options in which the selected one is marked by its identifier. Views read
 * everything through data(), and changes reach them in two ways: a new list resets the model, a
 * new selection signals just the affected rows. The selection is kept apart from the list, so it
 * outlives a replaced list and may name an option that is not in it.
 */
#include "qor_elements/detail_options_model.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DetailOptionsModel::DetailOptionsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

DetailOptionsModel::~DetailOptionsModel() = default;

void DetailOptionsModel::setOptions(std::vector<DataValue> options)
{
    // The four-iterator form also compares lengths, so a longer or shorter list counts as
    // different. So does the same set in another order, since elements are compared pairwise.
    const bool same = std::equal(_options.begin(), _options.end(), options.begin(), options.end(),
        [](const DataValue &a, const DataValue &b) { return a.isSameObject(b); });
    if (same)
        return;
    beginResetModel();
    _options = std::move(options);
    endResetModel();
}

DataValue DetailOptionsModel::option(int row) const
{
    if (row < 0 || row >= int(_options.size()))
        return DataValue::empty();
    return _options[size_t(row)];
}

void DetailOptionsModel::setSelectedIdentifier(const QString &identifier)
{
    if (identifier == _selectedIdentifier)
        return;
    const QString previous = _selectedIdentifier;
    // Stored before the signals, because views answer dataChanged by calling data(), which
    // compares against this member. Going from "a" to "b" signals the rows of both, including
    // duplicates.
    _selectedIdentifier = identifier;
    // Only the rows that gain or lose the mark change; with thousands of options a whole-range
    // change would make every attached view look at every row.
    for (int row = 0; row < int(_options.size()); ++row) {
        const QString &id = _options[size_t(row)].identifier();
        if (id == previous || id == identifier) {
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at, {IsSelectedRole});
        }
    }
}

int DetailOptionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_options.size());
}

QVariant DetailOptionsModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, those of another model and rows past the end, so the unchecked
    // access below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DataValue &option = _options[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return option.displayValue();
    case IsSelectedRole:
        return option.identifier() == _selectedIdentifier;
    case IdentifierRole:
        return option.identifier();
    default:
        return {};
    }
}

QHash<int, QByteArray> DetailOptionsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IsSelectedRole, "isSelected");
    names.insert(IdentifierRole, "identifier");
    return names;
}
