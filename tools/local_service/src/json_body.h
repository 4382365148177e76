#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace local_service {

using Json = nlohmann::ordered_json;

/// A reply other than success, raised by a handler or by the store and turned into a JSON error
/// body by the routes: `{"name": name, "message": message}` plus `data` when it is set.
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, std::string name, const std::string &message, Json data = nullptr);

    [[nodiscard]] int status() const { return _status; }
    [[nodiscard]] const std::string &name() const { return _name; }
    [[nodiscard]] const Json &data() const { return _data; }

private:
    int _status;
    std::string _name;
    Json _data;
};

[[nodiscard]] HttpError badRequest(const std::string &message);
[[nodiscard]] HttpError notFound(const std::string &message);

/// Bounds on what a request body may make the service hold.
inline constexpr std::size_t maxJsonBodyBytes = 4u * 1024u * 1024u;
inline constexpr int maxJsonDepth = 64;

/// True when arrays and objects in `text` nest deeper than `maxDepth`. Checked before parsing,
/// because destroying a very deep value recurses once per level.
[[nodiscard]] bool nestsDeeperThan(std::string_view text, int maxDepth);

/// The body as JSON: 413 when it is larger than `maxBytes`, 400 when it is not JSON or nests
/// deeper than maxJsonDepth.
[[nodiscard]] Json parseJsonBody(const std::string &body, std::size_t maxBytes = maxJsonBodyBytes);

/// Compact JSON text; invalid UTF-8 taken from a request is replaced rather than raising.
[[nodiscard]] std::string dumpJson(const Json &value);

[[nodiscard]] Json errorBody(const std::string &name, const std::string &message);

} // namespace local_service
