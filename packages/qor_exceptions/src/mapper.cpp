/*
 * Stores one message as QString and UTF-8, shared by copies.
 */
#include "qor_exceptions/exceptions.h"

MapperException::MapperException(const QString &message)
    : _message(std::make_shared<const QString>(message))
    , _utf8(std::make_shared<const std::string>(message.toStdString()))
{ }
