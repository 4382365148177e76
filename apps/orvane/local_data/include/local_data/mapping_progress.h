#pragma once

#include <local_data/local_entity.h>
#include <local_data/local_enums.h>

#include <qor_core_support/date_time.h>

#include <QString>

#include <optional>

/// How far one group of rows of a source (one future shipment, named by its group value) has
/// got. Stored in the table mappingProgresses.
class MappingProgress final : public ALocalEntity
{
public:
    /// `fingerprint`: what the group built when it was validated (see fingerprint()).
    MappingProgress(qint64 id, QString entityId, QString externalId, QString sourceNumber,
        MappingProgressStates state, DateTime date, QString fingerprint = {});

    /// A new mapped group without a shipment yet, dated now.
    [[nodiscard]] static MappingProgress createNew(
        const QString &externalId, const QString &sourceNumber);
    /// `progress` in `state`, with its shipment id and fingerprint replaced where given.
    [[nodiscard]] static MappingProgress withChanges(const MappingProgress &progress,
        MappingProgressStates state, std::optional<QString> entityId = {},
        std::optional<QString> fingerprint = {});
    /// An empty record in state mapped, dated now.
    [[nodiscard]] static MappingProgress placeholder();
    [[nodiscard]] static MappingProgress fromResult(const SqliteRow &row);

    [[nodiscard]] const QString &entityId() const { return _entityId; }
    [[nodiscard]] const QString &externalId() const { return _externalId; }
    [[nodiscard]] const QString &sourceNumber() const { return _sourceNumber; }
    [[nodiscard]] MappingProgressStates state() const { return _state; }
    [[nodiscard]] const DateTime &date() const { return _date; }
    /// A digest of the shipment the group built when it was validated, so that a group whose
    /// file changed since is compared again; empty for a group never validated, and for a
    /// record stored before fingerprints were kept.
    [[nodiscard]] const QString &fingerprint() const { return _fingerprint; }

    [[nodiscard]] bool isEmpty() const { return _entityId.isEmpty() && _sourceNumber.isEmpty(); }
    [[nodiscard]] bool isNotEmpty() const { return !isEmpty(); }

    [[nodiscard]] QString toString() const override;

protected:
    [[nodiscard]] SqliteValues columns() const override;

private:
    QString _entityId;
    QString _externalId;
    QString _sourceNumber;
    MappingProgressStates _state;
    DateTime _date;
    QString _fingerprint;
};
