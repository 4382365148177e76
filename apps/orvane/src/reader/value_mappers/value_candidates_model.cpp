/*
 * Serves one flat list of candidates to item views and finds them by identifier through a hash
 * rebuilt together with the list. follow() keeps a reader and its data source, and refresh() runs
 * that reader again once the source's revision has moved. The list and the hash change inside one
 * model reset, so a row number kept from before a reset may name another candidate.
 */
#include "value_candidates_model.h"

#include <qor_inputs/searchable_dropdown.h>
#include <qor_interfaces/app_data_model_interface.h>

#include <QFont>

ValueCandidatesModel::ValueCandidatesModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

ValueCandidatesModel::~ValueCandidatesModel() = default;

void ValueCandidatesModel::setCandidates(const QList<DataValue> &candidates)
{
    beginResetModel();
    _candidates = candidates;
    _rowByIdentifier.clear();
    _rowByIdentifier.reserve(_candidates.size());
    // Going upwards and skipping known identifiers keeps the lowest row: identifiers a, b, a give
    // a = 0 and b = 1, and row 2 can be reached by its row only.
    for (int row = 0; row < _candidates.size(); ++row) {
        const QString &identifier = _candidates[row].identifier();
        if (!identifier.isEmpty() && !_rowByIdentifier.contains(identifier))
            _rowByIdentifier.insert(identifier, row);
    }
    endResetModel();
}

void ValueCandidatesModel::follow(
    AppDataModelInterface *appData, std::function<QList<DataValue>()> read)
{
    // Without this, following the same source twice would call refresh() twice per change, and a
    // replaced source would still trigger reads.
    if (_appData)
        disconnect(_appData, &ChangeNotifier::changed, this, &ValueCandidatesModel::refresh);
    _appData = appData;
    _read = std::move(read);
    if (_appData)
        connect(_appData, &ChangeNotifier::changed, this, &ValueCandidatesModel::refresh);
    if (!_read)
        return;
    // Taken before the read, so a change made during it leaves the revisions different and the
    // next refresh() reads again.
    _readRevision = _appData ? _appData->revision() : 0;
    setCandidates(_read());
}

void ValueCandidatesModel::refresh()
{
    // Equal revisions turn a notification followed by a direct call into one read. With no source,
    // the list stays as follow() first read it.
    if (!_read || !_appData || _appData->revision() == _readRevision)
        return;
    _readRevision = _appData->revision();
    setCandidates(_read());
}

DataValue ValueCandidatesModel::candidateAt(int row) const
{
    return row >= 0 && row < _candidates.size() ? _candidates[row] : DataValue::empty();
}

int ValueCandidatesModel::rowOf(const QString &identifier) const
{
    return identifier.isEmpty() ? -1 : _rowByIdentifier.value(identifier, -1);
}

DataValue ValueCandidatesModel::candidateFor(const QString &identifier) const
{
    return candidateAt(rowOf(identifier));
}

int ValueCandidatesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_candidates.size());
}

QVariant ValueCandidatesModel::data(const QModelIndex &index, int role) const
{
    // Guards the unchecked row access below against invalid indexes and rows past the end.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DataValue &candidate = _candidates[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return candidate.displayValue();
    case SearchableDropdown::searchTextRole:
        return candidate.searchString();
    case Qt::FontRole: {
        // One font for every row: the view asks for it once per painted row.
        static const QVariant font = [] {
            QFont semiBold;
            semiBold.setPixelSize(14);
            semiBold.setWeight(QFont::DemiBold);
            return QVariant(semiBold);
        }();
        return font;
    }
    default:
        return {};
    }
}
