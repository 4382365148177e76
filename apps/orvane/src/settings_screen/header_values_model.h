#pragma once

#include <reader/imported_value.h>

#include <QAbstractListModel>
#include <QStringList>

/// The mime type a dragged header value travels in; its payload is the header text in UTF-8.
/// A type of our own, so text dragged in from other programs is never taken for a column.
inline constexpr char kHeaderValueMimeType[] = "application/x-orvane-header-value";

/// The header values no mapping uses yet, as a list model whose rows can be dragged.
class HeaderValuesModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    /// The sheet name of each value, for a workbook whose sheets have other header rows; ""
    /// (or none) where the sheet need not be named.
    static constexpr int SheetNameRole = Qt::UserRole + 1;

    void setValues(const ImportedValues &values, const QStringList &sheetNames = {});
    [[nodiscard]] const ImportedValues &values() const { return _values; }
    [[nodiscard]] const QStringList &sheetNames() const { return _sheetNames; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData *mimeData(const QModelIndexList &indexes) const override;
    [[nodiscard]] Qt::DropActions supportedDragActions() const override;

private:
    ImportedValues _values;
    QStringList _sheetNames;
};
