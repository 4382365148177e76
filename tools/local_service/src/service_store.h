#pragma once

#include "json_body.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace local_service {

/// Which slice of a collection a list request asks for.
struct PageRequest
{
    std::size_t offset = 0;
    std::size_t count = 50;
};

/// The criteria of the shipment list; an unset criterion matches every shipment.
struct ShipmentFilter
{
    std::optional<std::string> startDate; // yyyy-mm-dd
    std::optional<std::string> endDate; // yyyy-mm-dd
    std::optional<std::string> search;
    std::vector<std::string> types; // lower case; empty means every type
};

enum class ShipmentAction { accept, reject, complete, transit, confirm };

struct StoredFile
{
    std::string id;
    std::string name;
    std::string contentType;
    std::string bytes;
};

/// The service's data, held in memory and seeded from a fixture. Every operation takes the one
/// lock, since the HTTP server answers on a pool of threads. Failures raise HttpError (404 for
/// an unknown location or record, 400 for a body of the wrong shape).
class ServiceStore
{
public:
    /// Reads the fixture; throws std::invalid_argument naming what is wrong with it.
    /// `placeholderToken` is accepted as the session of the first user (empty: none).
    ServiceStore(const Json &fixture, std::string placeholderToken);

    ServiceStore(const ServiceStore &) = delete;
    ServiceStore &operator=(const ServiceStore &) = delete;

    /// A fresh token for the user with these credentials, or nothing.
    [[nodiscard]] std::optional<std::string> signIn(
        std::string_view email, std::string_view password);
    void signOut(std::string_view token);
    /// The user a token belongs to (index into the users of the fixture).
    [[nodiscard]] std::optional<std::size_t> userForToken(std::string_view token) const;
    [[nodiscard]] Json profile(std::size_t user) const;

    [[nodiscard]] Json coreItemsPage(const PageRequest &page) const;
    [[nodiscard]] Json itemsPage(const std::string &location, const PageRequest &page) const;
    [[nodiscard]] Json relationsPage(const std::string &location, const PageRequest &page) const;
    [[nodiscard]] Json createUnregisteredRelation(const std::string &location, const Json &body);
    /// The updated relation (not wrapped).
    [[nodiscard]] Json updateUnregisteredRelation(
        const std::string &location, const std::string &id, const Json &body);

    [[nodiscard]] Json shipmentsPage(
        const std::string &location, const ShipmentFilter &filter, const PageRequest &page) const;
    [[nodiscard]] Json shipment(const std::string &location, const std::string &id) const;
    [[nodiscard]] Json createShipment(
        const std::string &location, const Json &body, std::size_t user);
    [[nodiscard]] Json updateShipment(
        const std::string &location, const std::string &id, const Json &body, std::size_t user);
    [[nodiscard]] Json deleteShipment(
        const std::string &location, const std::string &id, std::size_t user);
    [[nodiscard]] Json changeShipmentState(const std::string &location, const std::string &id,
        ShipmentAction action, std::size_t user);
    [[nodiscard]] Json createTemplate(const std::string &location, const Json &body);

    /// Adds `count` shipments for load and end-to-end runs:
    ///   {"count": n, "dates": [...], "types": [...], "locations": [...], "shipment": {...}}
    /// Shipment i takes dates[i % dates], types[i % types] and locations[i % locations], so
    /// lists of one length give exact triples and lists of coprime lengths every combination.
    /// The location is the receiver of an inbound and the sender of an outbound shipment, and
    /// the shipment's list is that location's; a location the store does not know is made.
    /// "shipment" gives what every record carries besides (content, the other party, a
    /// number, which gets "-i" appended). Returns the ids added, in order; throws HttpError 400
    /// for a body of the wrong shape, before anything is stored.
    [[nodiscard]] Json seedShipments(const Json &seed);
    static constexpr std::size_t maxSeededShipments = 200000;

    /// The attachment record of a stored upload.
    [[nodiscard]] Json storeFile(const std::string &name, const std::string &contentType,
        std::string bytes, std::size_t user);
    [[nodiscard]] std::optional<StoredFile> file(const std::string &id) const;

    /// Uploads kept in memory at most; the oldest goes first.
    static constexpr std::size_t maxStoredFiles = 64;

private:
    struct User
    {
        std::string email;
        std::string password;
        Json profile;
    };
    struct LocationData
    {
        std::vector<Json> items;
        std::vector<Json> relations;
        std::vector<Json> shipments;
        std::vector<Json> templates;
        // Positions of the shipments by their day ("" for a date that does not read), built
        // on the first dated query after a change: candidate queries name one day, and a
        // scan of tens of thousands of records per query would hold the lock for all of them.
        mutable std::multimap<std::string, std::size_t> byDate;
        mutable bool byDateValid = false;
    };

    void readFixture(const Json &fixture);
    void collectIds(const Json &value, int depth);
    [[nodiscard]] const LocationData &dataOf(const std::string &location) const;
    [[nodiscard]] LocationData &dataOf(const std::string &location);
    [[nodiscard]] Json companyObject(const std::string &id) const;
    [[nodiscard]] Json locationObject(const std::string &id) const;
    [[nodiscard]] Json resolveAddress(const Json &address) const;
    [[nodiscard]] Json resolvedShipment(Json record) const;
    [[nodiscard]] Json resolvedRelation(Json record) const;
    [[nodiscard]] Json shipmentFromBody(
        const std::string &location, const Json &body, const Json *existing, std::size_t user);
    [[nodiscard]] Json logEntry(const std::string &location, const std::string &code,
        std::optional<std::size_t> user) const;
    [[nodiscard]] std::string nextId(const std::string &prefix);
    void ensureLocation(const std::string &id);
    void resolveSeededLines(Json &lines) const;

    mutable std::mutex _mutex;
    std::string _placeholderToken;
    std::map<std::string, Json> _companies;
    std::vector<std::string> _locationOrder;
    std::map<std::string, Json> _locations;
    std::vector<User> _users;
    std::map<std::string, std::size_t, std::less<>> _sessions;
    std::vector<Json> _coreItems;
    std::map<std::string, LocationData> _data;
    std::vector<StoredFile> _files;
    std::set<std::string, std::less<>> _usedIds;
    unsigned long long _sequence = 1000;
};

/// Constant-time comparison of two secrets: the time taken does not depend on where they differ.
[[nodiscard]] bool secretsEqual(std::string_view a, std::string_view b);

/// `bytes` random bytes from std::random_device, as lower-case hex digits.
[[nodiscard]] std::string randomHex(std::size_t bytes);

/// The current time as ISO 8601 UTC with milliseconds ("2024-05-01T10:20:30.123Z").
[[nodiscard]] std::string isoNow();

/// A shipment date ("dd-mm-yyyy" or "yyyy-mm-dd") as "yyyy-mm-dd", or nothing.
[[nodiscard]] std::optional<std::string> normalisedDate(std::string_view date);

} // namespace local_service
