#pragma once

#include <qor_entities/base_address.h>
#include <qor_entities/json.h>

// Records the transaction and template tests build alike.
namespace entities_test {

/// The record a JSON text holds.
[[nodiscard]] inline Json record(const char *text)
{
    return Json::parse(text);
}

/// A party as the server names it: by the ids of its company and location.
[[nodiscard]] inline BaseAddress serverAddress(const char *company, const char *location)
{
    Json value = Json::object();
    value["company"] = company;
    value["location"] = location;
    return BaseAddress::fromDynamic(value);
}

} // namespace entities_test
