#pragma once

#include <general_entities/data_value.h>

#include <QAbstractListModel>

#include <vector>

/// The choices of a select body as a list model: one row per option in the given order, its
/// display value as the display text, and whether its identifier is the selected one.
class DetailOptionsModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        /// bool: the option's identifier equals the selected option's.
        IsSelectedRole = Qt::UserRole + 1,
        /// QString: the option's identifier.
        IdentifierRole,
    };

    explicit DetailOptionsModel(QObject *parent = nullptr);
    ~DetailOptionsModel() override;
    Q_DISABLE_COPY_MOVE(DetailOptionsModel)

    /// Resets the model unless every option is the same object as before.
    void setOptions(std::vector<DataValue> options);
    [[nodiscard]] const std::vector<DataValue> &options() const { return _options; }
    /// The option of a row; the empty value for a row out of range.
    [[nodiscard]] DataValue option(int row) const;

    void setSelectedIdentifier(const QString &identifier);
    [[nodiscard]] const QString &selectedIdentifier() const { return _selectedIdentifier; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<DataValue> _options;
    QString _selectedIdentifier;
};
