/*
 * Serves a flat list of header values and, beside it, a list of sheet names matched by position.
 * setValues replaces both together, and a dragged row leaves as mime data holding just its header
 * text.
 */
#include "settings_screen/header_values_model.h"

#include <QMimeData>

using namespace Qt::StringLiterals;

void HeaderValuesModel::setValues(const ImportedValues &values, const QStringList &sheetNames)
{
    // Both lists change inside one reset, so views never pair new values with old sheet names.
    beginResetModel();
    _values = values;
    _sheetNames = sheetNames;
    endResetModel();
}

int HeaderValuesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_values.size());
}

QVariant HeaderValuesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // value() gives an empty string past the end, so a short or empty name list is fine.
    const QString sheet = _sheetNames.value(index.row());
    if (role == Qt::DisplayRole)
        return _values.at(index.row()).value();
    if (role == Qt::ToolTipRole)
        return sheet.isEmpty()
            ? _values.at(index.row()).value()
            : _values.at(index.row()).value() + u" (sheet \""_s + sheet + u"\")"_s;
    if (role == SheetNameRole)
        return sheet;
    return {};
}

Qt::ItemFlags HeaderValuesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList HeaderValuesModel::mimeTypes() const
{
    return {QString::fromLatin1(kHeaderValueMimeType)};
}

QMimeData *HeaderValuesModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first index is packed; a drag carries one header.
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kHeaderValueMimeType),
        _values.at(indexes.first().row()).value().toUtf8());
    return data;
}

Qt::DropActions HeaderValuesModel::supportedDragActions() const
{
    return Qt::CopyAction;
}
