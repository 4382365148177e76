#pragma once

#include "qor_entities/json.h"

namespace log_support {

/// The record {"name": text}: a history entry may name its company or location by a bare text.
[[nodiscard]] inline Json withName(const Json &text)
{
    Json record = Json::object();
    record["name"] = text;
    return record;
}

} // namespace log_support
