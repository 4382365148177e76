#pragma once

#include <general_entities/data_value.h>

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class AppDataModelInterface;

/// The candidates of one mapped field as one list model, built once per field and shared by
/// every raw value's selector: a field with 2,000 raw values and 10,000 candidates holds the
/// candidates once, and each dropdown filters them in its own proxy only while it is open.
///
/// Display role: the candidate's display value; SearchableDropdown::searchTextRole: its
/// search text; Qt::FontRole: the semi-bold weight the choices are shown in.
class ValueCandidatesModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ValueCandidatesModel(QObject *parent = nullptr);
    ~ValueCandidatesModel() override;
    Q_DISABLE_COPY_MOVE(ValueCandidatesModel)

    /// Replaces the list (one model reset). Of several candidates with one identifier the
    /// first stands for it.
    void setCandidates(const QList<DataValue> &candidates);
    [[nodiscard]] const QList<DataValue> &candidates() const { return _candidates; }

    /// Reads the list with `read` now, and again whenever the application data it comes from
    /// changes: when that data notifies (a relation or item stored from a row's editor), and
    /// at refresh() after a change that did not notify (a load). `appData` is not owned.
    void follow(AppDataModelInterface *appData, std::function<QList<DataValue>()> read);
    /// Reads the list again when the followed data changed since the last read.
    void refresh();

    /// The candidate of that row; DataValue::empty() outside the list.
    [[nodiscard]] DataValue candidateAt(int row) const;
    /// The row of the first candidate with that identifier; -1 for none or an empty one.
    [[nodiscard]] int rowOf(const QString &identifier) const;
    /// The first candidate with that identifier; DataValue::empty() when none has it.
    [[nodiscard]] DataValue candidateFor(const QString &identifier) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<AppDataModelInterface> _appData;
    std::function<QList<DataValue>()> _read;
    quint64 _readRevision = 0;
    QList<DataValue> _candidates;
    QHash<QString, int> _rowByIdentifier;
};
