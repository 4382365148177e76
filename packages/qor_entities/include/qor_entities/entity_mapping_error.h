#pragma once

#include <stdexcept>

/// Raised by the typed reads when a record holds a value of the wrong kind. Each entity reader
/// that falls back to a placeholder catches it; the others let it reach their caller.
class EntityMappingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
