#include "qor_editors/detail/data_value/choices_model.h"

namespace qor_editors {

DataValueChoicesModel::DataValueChoicesModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

DataValueChoicesModel::~DataValueChoicesModel() = default;

bool DataValueChoicesModel::holdsSameChoices(const QList<DataValue> &choices) const
{
    if (choices.isSharedWith(_choices))
        return true;
    if (choices.size() != _choices.size())
        return false;
    // A host may hand a fresh list of the same entities on every call; comparing the shared
    // data of each entry is far cheaper than resetting thousands of rows.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (!choices.at(i).isSameObject(_choices.at(i)))
            return false;
    }
    return true;
}

bool DataValueChoicesModel::setChoices(const QList<DataValue> &choices)
{
    if (holdsSameChoices(choices))
        return false;
    beginResetModel();
    _choices = choices;
    _searchTexts.clear();
    _selectedRow = rowOf(_selected);
    endResetModel();
    return true;
}

const QString &DataValueChoicesModel::searchText(int row) const
{
    if (_searchTexts.size() != size_t(_choices.size())) {
        _searchTexts.clear();
        _searchTexts.reserve(size_t(_choices.size()));
        for (const DataValue &choice : std::as_const(_choices))
            _searchTexts.push_back(choice.searchString().toLower());
    }
    return _searchTexts[size_t(row)];
}

DataValue DataValueChoicesModel::choice(int row) const
{
    if (row < 0 || row >= _choices.size())
        return DataValue::empty();
    return _choices.at(row);
}

int DataValueChoicesModel::rowOf(const DataValue &value) const
{
    for (qsizetype i = 0; i < _choices.size(); ++i) {
        if (_choices.at(i).isSameObject(value))
            return int(i);
    }
    return -1;
}

void DataValueChoicesModel::touchRow(int row)
{
    if (row < 0)
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {IsSelectedRole});
}

void DataValueChoicesModel::setSelected(const DataValue &selected)
{
    if (selected.isSameObject(_selected))
        return;
    _selected = selected;
    const int previous = _selectedRow;
    _selectedRow = rowOf(_selected);
    if (previous == _selectedRow)
        return;
    touchRow(previous);
    touchRow(_selectedRow);
}

int DataValueChoicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_choices.size());
}

QVariant DataValueChoicesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DataValue &choice = _choices.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return choice.displayValue();
    case IsSelectedRole:
        return index.row() == _selectedRow;
    case IdentifierRole:
        return choice.identifier();
    case SearchTextRole:
        return searchText(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> DataValueChoicesModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IsSelectedRole, "isSelected");
    names.insert(IdentifierRole, "identifier");
    names.insert(SearchTextRole, "searchText");
    return names;
}

DataValueFilterModel::DataValueFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{ }

DataValueFilterModel::~DataValueFilterModel() = default;

void DataValueFilterModel::setChoicesModel(DataValueChoicesModel *model)
{
    _choices = model;
    setSourceModel(model);
}

void DataValueFilterModel::setSearchText(const QString &text)
{
    const QString needle = text.toLower();
    if (needle == _needle)
        return;
    _needle = needle;
    // One layout change instead of a row insertion or removal per run of rows: over thousands of
    // choices a short search text splits the list into thousands of runs.
    invalidate();
}

bool DataValueFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || !_choices)
        return false;
    return _needle.isEmpty() || _choices->searchText(sourceRow).contains(_needle);
}

} // namespace qor_editors
