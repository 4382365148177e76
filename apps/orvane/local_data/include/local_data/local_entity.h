#pragma once

#include <sqlite_access/sqlite_database.h>

#include <QString>

/// Base of every record the local mapping store keeps: a row of one table, keyed by `id`.
class ALocalEntity
{
public:
    virtual ~ALocalEntity() = default;

    [[nodiscard]] qint64 id() const { return _id; }

    /// The record's columns for a write, in the record's column order, followed by "id" unless
    /// `isUpdate` is set (an update keeps the stored id).
    [[nodiscard]] SqliteValues toMap(bool isUpdate = false) const;

    /// The record's text form, as it appears in messages.
    [[nodiscard]] virtual QString toString() const = 0;

protected:
    explicit ALocalEntity(qint64 id)
        : _id(id)
    { }
    ALocalEntity(const ALocalEntity &) = default;
    ALocalEntity &operator=(const ALocalEntity &) = default;

    /// Every column but "id", in write order.
    [[nodiscard]] virtual SqliteValues columns() const = 0;

private:
    qint64 _id;
};
