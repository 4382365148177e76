#pragma once

#include <general_entities/data_value.h>

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

namespace qor_editors {

/// The choices of one searchable list, one row per choice in the given order. Choice lists hold
/// thousands of entities and the editor model notifies on every edit, so the rows are reset
/// only when the choices are really other ones; a new selection touches just the two rows
/// whose look it changes.
class DataValueChoicesModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        /// bool: the choice is the selected value itself (the same object).
        IsSelectedRole = Qt::UserRole + 1,
        /// QString: the choice's identifier.
        IdentifierRole,
        /// QString: the choice's search text, lower-cased.
        SearchTextRole,
    };

    explicit DataValueChoicesModel(QObject *parent = nullptr);
    ~DataValueChoicesModel() override;
    Q_DISABLE_COPY_MOVE(DataValueChoicesModel)

    /// Takes the choices; resets the rows unless they are the list held already or a list of
    /// the same objects in the same order. Returns whether the rows were reset.
    bool setChoices(const QList<DataValue> &choices);
    [[nodiscard]] const QList<DataValue> &choices() const { return _choices; }
    /// The choice of a row; the empty value for a row out of range.
    [[nodiscard]] DataValue choice(int row) const;
    /// The lower-cased search text of a row, which the filter reads without a QVariant.
    [[nodiscard]] const QString &searchText(int row) const;

    void setSelected(const DataValue &selected);
    [[nodiscard]] const DataValue &selected() const { return _selected; }
    /// The row of the selected value, or -1 when no choice is that object.
    [[nodiscard]] int selectedRow() const { return _selectedRow; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    [[nodiscard]] bool holdsSameChoices(const QList<DataValue> &choices) const;
    [[nodiscard]] int rowOf(const DataValue &value) const;
    void touchRow(int row);

    QList<DataValue> _choices;
    // Lower-cased at the first search: most lists are built and never searched, and lowering
    // the texts of thousands of choices was a good part of building an address chooser.
    mutable std::vector<QString> _searchTexts;
    DataValue _selected = DataValue::empty();
    int _selectedRow = -1;
};

/// Lets through the choices whose search text contains the typed text, both lower-cased; an
/// empty text lets every choice through. Keeps the order of the choices.
class DataValueFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit DataValueFilterModel(QObject *parent = nullptr);
    ~DataValueFilterModel() override;
    Q_DISABLE_COPY_MOVE(DataValueFilterModel)

    /// The source must be a DataValueChoicesModel.
    void setChoicesModel(DataValueChoicesModel *model);
    void setSearchText(const QString &text);
    /// The typed text as the filter compares it: lower-cased.
    [[nodiscard]] const QString &searchText() const { return _needle; }

protected:
    [[nodiscard]] bool filterAcceptsRow(
        int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DataValueChoicesModel *_choices = nullptr;
    QString _needle;
};

} // namespace qor_editors
