#pragma once

#include <nlohmann/json_fwd.hpp>

/// The service's JSON as decoded from a response body, declared for headers that only pass it
/// on; code that reads or writes one includes qor_entities/json.h. Objects keep their insertion
/// order, so the writers produce their keys in exactly the order they add them.
using Json = nlohmann::ordered_json;
