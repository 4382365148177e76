/*
 * Builds the column values of an entity for inserts and updates, and the texts of the store's
 * exception.
 */
#include "local_data/local_entity.h"
#include "local_data/local_store_exception.h"

using namespace Qt::StringLiterals;

SqliteValues ALocalEntity::toMap(bool isUpdate) const
{
    SqliteValues values = columns();
    if (!isUpdate)
        values.append({u"id"_s, _id});
    return values;
}

// _what reads the members because the parameters have been moved from; they must stay declared
// before it.
LocalStoreException::LocalStoreException(QString message, QString reason)
    : _message(std::move(message))
    , _reason(std::move(reason))
    , _what((_reason.isEmpty() ? _message : _message + u' ' + _reason).toUtf8())
{ }

QString LocalStoreException::toString() const
{
    return u"Exception: "_s + _message;
}
