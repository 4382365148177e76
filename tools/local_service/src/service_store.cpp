/*
 * Holds the service's companies, locations, users, sessions, shipments, templates and files in
 * memory, mostly as JSON records, and answers the calls that read or change them. A fixture fills
 * the store once at construction, and later calls take _mutex and then use helpers that count on
 * it being held. Bodies that create or update records are checked before the lock is taken, so a
 * badly formed one changes nothing. Records refer to companies and locations by id, and the
 * resolve helpers put the full objects into the copy that goes out. New ids come from one counter
 * that skips ids already in use.
 */
#include "service_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <stdexcept>

namespace local_service {

namespace {

// Returns the exception instead of throwing it, so the throw stays visible at each call. Its type
// also keeps a bad fixture apart from the badRequest and notFound errors that answer a request.
std::invalid_argument fixtureError(const std::string &message)
{
    return std::invalid_argument("fixture: " + message);
}

// Changes only the ASCII letters A to Z, whatever the locale. Other bytes, such as the parts of a
// UTF-8 letter, pass through as they are, so "É" is not folded to "é".
std::string lower(std::string_view text)
{
    std::string result(text);
    for (char &c : result) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return result;
}

// False for an absent key, a null and a member of another kind alike, so callers can supply a
// default in all three cases with one test.
bool isText(const Json &record, const char *key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string();
}

// The fallback also stands in for a null or a number. An empty text is still a text and is
// returned as it is, so a caller that needs content has to test for empty itself.
std::string textOf(const Json &record, const char *key, const std::string &fallback = {})
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

/// The member when it is present and not null.
const Json *present(const Json &record, const char *key)
{
    // The pointer leads into the record itself, so it holds only until that record is changed or
    // destroyed. A value that is not an object has no members and gives nullptr rather than an
    // error.
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() || it->is_null() ? nullptr : &*it;
}

// Absent and null members pass, because a client may leave out or blank what it does not know.
// Only a value of the wrong kind is refused, and the message names its key.
void requireTexts(const Json &body, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const Json *value = present(body, key); value && !value->is_string())
            throw badRequest(std::string("\"") + key + "\" must be a text");
    }
}

void requireObjects(const Json &body, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const Json *value = present(body, key); value && !value->is_object())
            throw badRequest(std::string("\"") + key + "\" must be an object");
    }
}

// Gives nullptr for absent or null, the list otherwise, and throws for any other kind. Callers can
// therefore loop over a result that is not null without testing its kind again.
const Json *requireArray(const Json &body, const char *key)
{
    const Json *value = present(body, key);
    if (value && !value->is_array())
        throw badRequest(std::string("\"") + key + "\" must be a list");
    return value;
}

void requireTextList(const Json &body, const char *key)
{
    if (const Json *list = requireArray(body, key)) {
        for (const Json &element : *list) {
            if (!element.is_string())
                throw badRequest(std::string("\"") + key + "\" must be a list of texts");
        }
    }
}

// Goes down through "children" and "compoundItems", so a nested line meets the same rules as a top
// one. withLineIds later writes into these lines and reads "quantity" as a number without
// checking, and it relies on this pass having run.
void checkContentLines(const Json &lines)
{
    for (const Json &line : lines) {
        if (!line.is_object())
            throw badRequest("every content line must be an object");
        requireTexts(line, {"_id", "coreItem", "status", "balanceType"});
        requireObjects(line, {"item"});
        requireTextList(line, "uniqueIds");
        // A number written as 2.0 is refused as well, since it parses as a floating point value.
        // Negative whole numbers pass this check.
        if (const Json *quantity = present(line, "quantity");
            quantity && !quantity->is_number_integer())
            throw badRequest("\"quantity\" must be a whole number");
        for (const char *key : {"children", "compoundItems"}) {
            if (const Json *children = requireArray(line, key))
                checkContentLines(*children);
        }
    }
}

/// The kinds a shipment or template body must keep; a wrong kind is refused before anything is
/// stored, so a reader of the stored record never meets it.
void checkTransactionBody(const Json &body)
{
    if (!body.is_object())
        throw badRequest("the body must be a JSON object");
    requireTexts(body,
        {"date", "type", "status", "name", "qord", "note", "number", "cmrbol", "orderNumber",
            "transportNumber", "purchaseReference", "transportStopNumber", "hasChildren",
            "autoProcess", "returnId", "requestId"});
    requireObjects(body, {"receiver", "sender", "transporter", "altArrival", "altDeparture"});
    if (const Json *content = requireArray(body, "content"))
        checkContentLines(*content);
    // Entries need not have an "_id" here. shipmentFromBody gives one to each entry that lacks it,
    // which is why an entry has to be an object that can take a new key.
    if (const Json *cc = requireArray(body, "cc")) {
        for (const Json &entry : *cc) {
            if (!entry.is_object())
                throw badRequest("every \"cc\" entry must be an object");
            requireTextList(entry, "items");
        }
    }
    if (const Json *attachments = requireArray(body, "attachments")) {
        for (const Json &attachment : *attachments) {
            if (!attachment.is_object())
                throw badRequest("every attachment must be an object");
            requireTexts(attachment, {"name", "url", "_id", "ownerId", "error", "uploadDate"});
        }
    }
    // Links may be bare ids or objects, even mixed in one list, and are stored in the form they
    // came in.
    if (const Json *links = requireArray(body, "linkedShipments")) {
        for (const Json &link : *links) {
            if (!link.is_string() && !link.is_object())
                throw badRequest("\"linkedShipments\" must hold ids or objects");
        }
    }
}

// Copies only the asked part, while "total" counts all records so that a client can tell how many
// pages there are. With 6 records, offset 4 and count 3, the items are those at 4 and 5 and the
// total is 6. Comparing i - offset with count avoids the sum offset + count, which could overflow
// for a very large count.
Json pageOf(const std::vector<Json> &records, const PageRequest &page)
{
    Json items = Json::array();
    for (std::size_t i = page.offset; i < records.size() && i - page.offset < page.count; ++i)
        items.push_back(records[i]);
    Json reply = Json::object();
    reply["items"] = std::move(items);
    reply["total"] = records.size();
    return reply;
}

/// The text member without a copy; empty when absent or not a text.
std::string_view textView(const Json &record, const char *key)
{
    // The view points into the record, so it must not outlive the record or a change to that
    // member. It spares a string copy per record in the searches that visit many of them.
    const auto it = record.find(key);
    return it != record.end() && it->is_string()
        ? std::string_view(it->get_ref<const std::string &>())
        : std::string_view();
}

// A template so that a const vector gives a const iterator and a mutable one an iterator that can
// be written through. The search is linear, the first match wins, and end() means not found.
template<typename Records>
auto findById(Records &records, const std::string &id)
{
    return std::find_if(records.begin(), records.end(),
        [&](const Json &record) { return textView(record, "_id") == id; });
}

constexpr const char *searchedKeys[] = {"_id", "name", "number", "qord", "orderNumber",
    "purchaseReference", "transportNumber", "cmrbol", "note"};

// Folds only the first argument, so the second must already be in lower case: "Outbound" matches
// "outbound", but nothing matches a second argument of "Outbound". The sizes are compared first
// because std::equal, given just the start of the second range, would otherwise read past its end.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCased)
{
    return text.size() == lowerCased.size()
        && std::equal(text.begin(), text.end(), lowerCased.begin(),
            [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

bool containsIgnoringCase(std::string_view text, std::string_view lowerCased)
{
    // Needed for an empty text: std::search would return its begin, which is also its end, and
    // that would read as not found.
    if (lowerCased.empty())
        return true;
    const auto found = std::search(text.begin(), text.end(), lowerCased.begin(), lowerCased.end(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
    return found != text.end();
}

long long millisecondsNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// An empty text is not a number, though all_of alone would say yes to it.
bool isDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The "_me" part of a shipment that brings none of its own: every listed action is allowed and the
// caller counts as its creator. It is built afresh on each call, so a record can change its copy
// freely.
Json defaultPermissions()
{
    Json can = Json::object();
    for (const char *permission :
        {"accept", "complete", "confirm", "correct", "delete", "toTransit"})
        can[permission] = true;
    Json is = Json::object();
    is["creator"] = true;
    Json me = Json::object();
    me["can"] = std::move(can);
    me["is"] = std::move(is);
    return me;
}

} // namespace

// Walks the longer length to the end and gathers differences with OR, so the time does not tell
// where the first mismatch lies.
bool secretsEqual(std::string_view a, std::string_view b)
{
    const std::size_t length = std::max(a.size(), b.size());
    // Starts at 1 when the lengths differ, because the shorter text is padded with zeros below.
    // Without it, "ab" and "ab" followed by a zero byte would give only zero differences and count
    // as equal.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference = static_cast<unsigned char>(difference | (x ^ y));
    }
    return difference == 0;
}

// Gives two digits for each byte, so randomHex(32) is 64 characters long. Each byte takes the low
// 8 bits of one random_device draw, high half first: 0xa7 becomes "a7".
std::string randomHex(std::size_t bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    text.reserve(bytes * 2);
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned>(device()) & 0xffu;
        text += digits[byte >> 4];
        text += digits[byte & 0xfu];
    }
    return text;
}

// UTC with milliseconds, in a fixed width that sorts as text in time order. At 1500 ms after the
// epoch the seconds are 1 and the rest is 500, which gives "1970-01-01T00:00:01.500Z".
std::string isoNow()
{
    const long long ms = millisecondsNow();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc {};
#ifdef _WIN32
    // The two platforms take these arguments in opposite order. Both forms fill the caller's
    // struct instead of the shared one std::gmtime returns, so threads do not overwrite each
    // other's result.
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
        utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
    return text;
}

// Brings both accepted forms to year-month-day, whose text order is also date order; the date
// index of shipmentsPage depends on that. "31-12-2024" becomes "2024-12-31" and "2024-12-31" stays
// as it is. The test looks at digits and dashes, not at the calendar.
std::optional<std::string> normalisedDate(std::string_view date)
{
    // Both forms are exactly ten characters long, so after this the fixed positions below can be
    // read without going out of range.
    if (date.size() != 10)
        return std::nullopt;
    if (date[4] == '-' && date[7] == '-' && isDigits(date.substr(0, 4))
        && isDigits(date.substr(5, 2)) && isDigits(date.substr(8, 2)))
        return std::string(date);
    if (date[2] == '-' && date[5] == '-' && isDigits(date.substr(0, 2))
        && isDigits(date.substr(3, 2)) && isDigits(date.substr(6, 4)))
        return std::string(date.substr(6, 4)) + '-' + std::string(date.substr(3, 2)) + '-'
            + std::string(date.substr(0, 2));
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Fixture

ServiceStore::ServiceStore(const Json &fixture, std::string placeholderToken)
    : _placeholderToken(std::move(placeholderToken))
{
    // Runs without the lock, since no other thread can reach the object yet. An exception here
    // means that no store comes into being, so a half-read fixture is never served.
    readFixture(fixture);
}

// The order matters: locations are read before "locationData", which may only name locations
// already known. Sections that are absent or null count as empty.
void ServiceStore::readFixture(const Json &fixture)
{
    if (!fixture.is_object())
        throw fixtureError("the top level must be an object");
    // Gathers the ids at every level first, nested ones included, so that nextId can later avoid
    // them.
    collectIds(fixture, 0);
    // Static because the lambda below returns a reference, which must still be valid after the
    // lambda has ended.
    static const Json noRecords = Json::array();
    const auto list
        = [](const Json &parent, const char *key, const std::string &where) -> const Json & {
        const Json *value = present(parent, key);
        if (!value)
            return noRecords;
        if (!value->is_array())
            throw fixtureError(where + key + " must be a list");
        for (const Json &record : *value) {
            if (!record.is_object())
                throw fixtureError(where + key + " must hold objects");
        }
        return *value;
    };
    // Returns the id or throws. Some callers ignore the result and use it purely as a check that a
    // record can be found by id later.
    const auto idOf = [](const Json &record, const std::string &where) {
        if (!isText(record, "_id") || textOf(record, "_id").empty())
            throw fixtureError(where + " has no \"_id\" text");
        return textOf(record, "_id");
    };

    for (const Json &company : list(fixture, "companies", {})) {
        const std::string id = idOf(company, "a company");
        if (const Json *locations = present(company, "locations")) {
            if (!locations->is_array()
                || !std::all_of(locations->begin(), locations->end(),
                    [](const Json &location) { return location.is_string(); }))
                throw fixtureError("the locations of company " + id + " must be a list of ids");
        }
        // emplace does not replace an existing entry and reports false instead, so a repeated id
        // is an error rather than a silent overwrite.
        if (!_companies.emplace(id, company).second)
            throw fixtureError("company " + id + " appears twice");
    }
    for (const Json &location : list(fixture, "locations", {})) {
        const std::string id = idOf(location, "a location");
        if (const Json *company = present(location, "company"); company && !company->is_string())
            throw fixtureError("the company of location " + id + " must be an id");
        if (!_locations.emplace(id, location).second)
            throw fixtureError("location " + id + " appears twice");
        _locationOrder.push_back(id);
        // Creates an empty entry. dataOf takes a missing entry for an unknown location, so a
        // location without any records needs one to answer with empty pages.
        _data[id];
    }
    for (const Json &user : list(fixture, "users", {})) {
        if (!isText(user, "email") || !isText(user, "password"))
            throw fixtureError("every user needs an \"email\" and a \"password\" text");
        Json profile = Json::object();
        if (const Json *given = present(user, "profile")) {
            if (!given->is_object())
                throw fixtureError(
                    "the profile of " + textOf(user, "email") + " must be an object");
            profile = *given;
        }
        // Numbered by position, counting from 1, as the user is added only further down: the first
        // user without an id becomes "usr-1".
        if (!profile.contains("_id"))
            profile["_id"] = "usr-" + std::to_string(_users.size() + 1);
        if (!profile.contains("email"))
            profile["email"] = textOf(user, "email");
        _users.push_back({textOf(user, "email"), textOf(user, "password"), std::move(profile)});
    }
    for (const Json &coreItem : list(fixture, "coreItems", {}))
        _coreItems.push_back(coreItem);

    const Json *perLocation = present(fixture, "locationData");
    if (!perLocation)
        return;
    if (!perLocation->is_object())
        throw fixtureError("locationData must be an object keyed by location id");
    for (const auto &[location, records] : perLocation->items()) {
        if (!_locations.contains(location))
            throw fixtureError("locationData names the unknown location " + location);
        if (!records.is_object())
            throw fixtureError("locationData." + location + " must be an object");
        LocationData &data = _data[location];
        const std::string where = "locationData." + location + ".";
        for (const Json &item : list(records, "items", where))
            data.items.push_back(item);
        for (const Json &relation : list(records, "relations", where)) {
            idOf(relation, "a relation of " + location);
            data.relations.push_back(relation);
        }
        // Taken by value because missing dates are filled in, and the fixture itself is const.
        for (Json shipment : list(records, "shipments", where)) {
            idOf(shipment, "a shipment of " + location);
            if (!isText(shipment, "updatedAt"))
                shipment["updatedAt"] = isoNow();
            // Comes after "updatedAt" has been settled, because it falls back on that value. A
            // shipment with neither gets the same moment for both.
            if (!isText(shipment, "createdAt"))
                shipment["createdAt"] = textOf(shipment, "updatedAt");
            data.shipments.push_back(std::move(shipment));
        }
        data.byDateValid = false;
        for (const Json &shipmentTemplate : list(records, "templates", where))
            data.templates.push_back(shipmentTemplate);
    }
}

// ---------------------------------------------------------------------------------------------
// Sessions

std::optional<std::string> ServiceStore::signIn(std::string_view email, std::string_view password)
{
    const std::lock_guard lock(_mutex);
    const std::string wanted = lower(email);
    const auto user = std::find_if(_users.begin(), _users.end(),
        [&](const User &candidate) { return lower(candidate.email) == wanted; });
    // An unknown address still costs one comparison, so the time taken does not tell which
    // addresses exist.
    static const std::string unknownUserPassword(32, '\x01');
    const bool matches
        = secretsEqual(password, user == _users.end() ? unknownUserPassword : user->password);
    // The user is tested again because a password equal to the 32-byte filler would set matches
    // for an address that is not there. Both refusals give the same empty result.
    if (user == _users.end() || !matches)
        return std::nullopt;
    // Sessions are never ended by time; the bound keeps a client that signs in in a loop from
    // growing the map without end.
    static constexpr std::size_t maxSessions = 10000;
    // One session goes before one is added, so the map stays within the bound. The one dropped is
    // whichever the map holds first, not necessarily the oldest, and its client has to sign in
    // again.
    if (_sessions.size() >= maxSessions)
        _sessions.erase(_sessions.begin());
    std::string token = randomHex(32);
    // Stores the user's position in _users rather than a pointer. That works because users are
    // added only while the fixture is read. One user may hold several sessions at once.
    _sessions[token] = std::size_t(user - _users.begin());
    return token;
}

void ServiceStore::signOut(std::string_view token)
{
    const std::lock_guard lock(_mutex);
    // An unknown token is ignored, so signing out twice does no harm. The placeholder token has no
    // entry here and keeps working after a sign-out.
    if (const auto it = _sessions.find(token); it != _sessions.end())
        _sessions.erase(it);
}

std::optional<std::size_t> ServiceStore::userForToken(std::string_view token) const
{
    const std::lock_guard lock(_mutex);
    if (token.empty())
        return std::nullopt;
    // The placeholder token stands for the first user of the fixture and needs no sign-in. An
    // empty _placeholderToken turns this off, and the test of _users keeps index 0 from naming a
    // user that does not exist.
    if (!_placeholderToken.empty() && secretsEqual(token, _placeholderToken) && !_users.empty())
        return 0;
    if (const auto it = _sessions.find(token); it != _sessions.end())
        return it->second;
    return std::nullopt;
}

Json ServiceStore::profile(std::size_t user) const
{
    const std::lock_guard lock(_mutex);
    // A copy, so the full objects put in below do not reach the stored profile, which goes on
    // naming its company and locations by id. A position out of range makes at() throw.
    Json profile = _users.at(user).profile;
    if (const Json *company = present(profile, "company"); company && company->is_string())
        profile["company"] = companyObject(company->get<std::string>());
    // contains is asked first because operator[] on a JSON object that can be changed would add
    // the missing key as null.
    if (Json *roles = profile.contains("locations") ? &profile["locations"] : nullptr;
        roles && roles->is_array()) {
        for (Json &role : *roles) {
            if (const Json *location = present(role, "location"); location && location->is_string())
                role["location"] = locationObject(location->get<std::string>());
        }
    }
    return profile;
}

// ---------------------------------------------------------------------------------------------
// References

const ServiceStore::LocationData &ServiceStore::dataOf(const std::string &location) const
{
    // Uses find rather than operator[], which would create an entry for any name a client sends.
    // The returned reference must be used only while the lock is held.
    const auto it = _data.find(location);
    if (it == _data.end())
        throw notFound(location.empty() ? "no location given" : "unknown location " + location);
    return it->second;
}

ServiceStore::LocationData &ServiceStore::dataOf(const std::string &location)
{
    // Reuses the const lookup and its errors. Casting const away is allowed here because this
    // overload is called only on a store that is not const.
    return const_cast<LocationData &>(std::as_const(*this).dataOf(location));
}

// An id the store does not know comes back as the plain id, so a reply still names the place
// instead of failing as a whole.
Json ServiceStore::locationObject(const std::string &id) const
{
    const auto it = _locations.find(id);
    return it == _locations.end() ? Json(id) : it->second;
}

Json ServiceStore::companyObject(const std::string &id) const
{
    const auto it = _companies.find(id);
    if (it == _companies.end())
        return Json(id);
    Json company = it->second;
    // Readers offer every location of a partner's company as sender or receiver, so the company
    // goes out with its locations in full; each location names its company by id only.
    if (Json *locations = company.contains("locations") ? &company["locations"] : nullptr) {
        for (Json &location : *locations) {
            if (location.is_string())
                location = locationObject(location.get<std::string>());
        }
    }
    return company;
}

// Only members that are plain ids are replaced. A company or location already given as an object
// is left as it is, and so is an address that is not an object.
Json ServiceStore::resolveAddress(const Json &address) const
{
    if (!address.is_object())
        return address;
    Json resolved = address;
    if (const Json *company = present(address, "company"); company && company->is_string())
        resolved["company"] = companyObject(company->get<std::string>());
    if (const Json *location = present(address, "location"); location && location->is_string())
        resolved["location"] = locationObject(location->get<std::string>());
    return resolved;
}

// Takes the record by value: passing a stored record makes a copy, so the store keeps ids and the
// reply gets objects. A later change to a company therefore shows in the replies for all shipments
// that name it.
Json ServiceStore::resolvedShipment(Json record) const
{
    for (const char *key :
        {"sender", "receiver", "altDeparture", "altArrival", "transporter", "contractualParty"}) {
        if (const Json *address = present(record, key))
            record[key] = resolveAddress(*address);
    }
    return record;
}

Json ServiceStore::resolvedRelation(Json record) const
{
    if (const Json *company = present(record, "relatedCompany"); company && company->is_string())
        record["relatedCompany"] = companyObject(company->get<std::string>());
    return record;
}

void ServiceStore::collectIds(const Json &value, int depth)
{
    // The fixture's depth was bounded before it was parsed; the guard keeps that true here.
    if (depth > maxJsonDepth)
        return;
    if (value.is_object()) {
        if (const auto id = value.find("_id"); id != value.end() && id->is_string())
            _usedIds.insert(id->get<std::string>());
    }
    // Objects are walked as well as arrays, so an id inside a member such as a content line's item
    // is found too.
    if (value.is_structured()) {
        for (const Json &element : value)
            collectIds(element, depth + 1);
    }
}

std::string ServiceStore::nextId(const std::string &prefix)
{
    // Readable ids that never contain "new": the client takes an id with "new" in it for a
    // record it has not published yet. A fixture may already use any id, so those are skipped.
    std::string id;
    // All prefixes share one counter, so numbers do not repeat between kinds: "shp-7" may be
    // followed by "line-8". insert both tests and reserves the id. If a fixture holds "shp-1" and
    // the counter is at 0, the first try fails and "shp-2" is returned.
    do
        id = prefix + std::to_string(++_sequence);
    while (!_usedIds.insert(id).second);
    return id;
}

// ---------------------------------------------------------------------------------------------
// Collections

Json ServiceStore::coreItemsPage(const PageRequest &page) const
{
    const std::lock_guard lock(_mutex);
    return pageOf(_coreItems, page);
}

Json ServiceStore::itemsPage(const std::string &location, const PageRequest &page) const
{
    const std::lock_guard lock(_mutex);
    return pageOf(dataOf(location).items, page);
}

Json ServiceStore::relationsPage(const std::string &location, const PageRequest &page) const
{
    const std::lock_guard lock(_mutex);
    Json reply = pageOf(dataOf(location).relations, page);
    // Runs after the page was cut, so only the relations that go out are expanded, not the whole
    // list.
    for (Json &relation : reply["items"])
        relation = resolvedRelation(std::move(relation));
    return reply;
}

// Creates a company, its locations and the relation that ties them to the caller's location. They
// refer to each other by id. With the counter at 0 and one location given, the ids are cmp-1,
// loc-2, rl-3 and rel-4.
Json ServiceStore::createUnregisteredRelation(const std::string &location, const Json &body)
{
    if (!body.is_object())
        throw badRequest("the body must be a JSON object");
    requireTexts(body, {"name", "country"});
    if (textOf(body, "name").empty())
        throw badRequest("a partner needs a \"name\"");
    const Json *locations = requireArray(body, "locations");
    if (locations) {
        for (const Json &entry : *locations) {
            if (!entry.is_object())
                throw badRequest("every location must be an object");
            requireTexts(entry, {"name", "country", "streetAddress", "postcode", "city", "email"});
            requireObjects(entry, {"related"});
            if (const Json *related = present(entry, "related"))
                requireTextList(*related, "refNumber");
        }
    }

    const std::lock_guard lock(_mutex);
    // Looked up before the first nextId, so an unknown location is refused with nothing created.
    // The reference stays good because nothing below adds to _data.
    LocationData &data = dataOf(location);
    const std::string companyId = nextId("cmp-");
    // Also the default for each location below that names no country of its own.
    const std::string country = textOf(body, "country", "NL");
    Json company = Json::object();
    company["_id"] = companyId;
    company["name"] = textOf(body, "name");
    company["country"] = country;
    company["status"] = "unregistered";
    company["locations"] = Json::array();
    Json relatedLocations = Json::array();
    if (locations) {
        for (const Json &entry : *locations) {
            const std::string locationId = nextId("loc-");
            Json partnerLocation = Json::object();
            partnerLocation["_id"] = locationId;
            partnerLocation["name"] = textOf(entry, "name");
            partnerLocation["country"] = textOf(entry, "country", country);
            // The address the client typed with the name is the location's, as it reads it.
            for (const char *key : {"streetAddress", "postcode", "city", "email"}) {
                if (present(entry, key))
                    partnerLocation[key] = textOf(entry, key);
            }
            partnerLocation["visibility"] = "PUBLIC";
            partnerLocation["company"] = companyId;
            // The location gets no entry in _data. It can appear in addresses, but dataOf still
            // answers that it is unknown when someone asks for its shipments or items.
            _locations[locationId] = std::move(partnerLocation);
            company["locations"].push_back(locationId);

            Json related = Json::object();
            related["_id"] = nextId("rl-");
            related["location"] = locationId;
            related["cc"] = Json::array();
            related["autoAcceptInboundShipments"] = false;
            related["refName"] = "";
            const Json *settings = present(entry, "related");
            const Json *refNumber = settings ? present(*settings, "refNumber") : nullptr;
            // A null or absent list becomes an empty one, so a reader finds an array in either
            // case.
            related["refNumber"] = refNumber ? *refNumber : Json::array();
            related["autoAcceptInboundShipmentsBack"] = false;
            relatedLocations.push_back(std::move(related));
        }
    }
    // Stored only after the loop, when its list of location ids is complete.
    _companies[companyId] = std::move(company);

    Json relation = Json::object();
    relation["_id"] = nextId("rel-");
    relation["relatedCompany"] = companyId;
    relation["relatedLocations"] = std::move(relatedLocations);
    data.relations.push_back(relation);
    return resolvedRelation(std::move(relation));
}

Json ServiceStore::updateUnregisteredRelation(
    const std::string &location, const std::string &id, const Json &body)
{
    if (!body.is_object())
        throw badRequest("the body must be a JSON object");
    requireTexts(body, {"relatedCompany"});
    // Absent or null leaves the stored list alone, while an empty list clears it.
    const Json *entries = requireArray(body, "relatedLocations");
    if (entries) {
        for (const Json &entry : *entries) {
            if (!entry.is_object() || !isText(entry, "location"))
                throw badRequest("every related location must be an object with a \"location\" id");
        }
    }

    const std::lock_guard lock(_mutex);
    LocationData &data = dataOf(location);
    const auto relation = findById(data.relations, id);
    if (relation == data.relations.end())
        throw notFound("unknown relation " + id);
    if (const Json *company = present(body, "relatedCompany")) {
        // Checked before anything is written, so a refused company leaves the relation as it was.
        // get is sure to find a text because requireTexts ran above.
        if (!_companies.contains(company->get<std::string>()))
            throw badRequest("unknown company " + company->get<std::string>());
        (*relation)["relatedCompany"] = *company;
    }
    if (entries) {
        const Json old
            = relation->contains("relatedLocations") && (*relation)["relatedLocations"].is_array()
            ? (*relation)["relatedLocations"]
            : Json::array();
        // The new list follows the order of the body, and old entries it does not name drop out.
        // With stored entries for loc-2 and loc-4 and a body naming loc-4 and loc-9, the result is
        // the old loc-4 entry followed by a fresh one for loc-9.
        Json updated = Json::array();
        for (const Json &entry : *entries) {
            const std::string wanted = textOf(entry, "location");
            // An entry is named by its own id, or (for entries the service sent as bare ids) by
            // the location id it stands for.
            const auto kept = std::find_if(old.begin(), old.end(), [&](const Json &candidate) {
                if (candidate.is_string())
                    return candidate.get<std::string>() == wanted;
                return textOf(candidate, "_id") == wanted
                    || textOf(candidate, "location") == wanted;
            });
            if (kept != old.end()) {
                // The stored entry is kept whole, so its reference numbers and "cc" survive. Other
                // members the client sent for it are not taken over.
                updated.push_back(*kept);
                continue;
            }
            // Nothing stored matched, so the text is taken as the id of a location that is newly
            // related.
            Json related = Json::object();
            related["_id"] = nextId("rl-");
            related["location"] = wanted;
            related["cc"] = Json::array();
            related["autoAcceptInboundShipments"] = false;
            related["refName"] = "";
            related["refNumber"] = Json::array();
            related["autoAcceptInboundShipmentsBack"] = false;
            updated.push_back(std::move(related));
        }
        (*relation)["relatedLocations"] = std::move(updated);
    }
    return resolvedRelation(*relation);
}

// ---------------------------------------------------------------------------------------------
// Shipments

Json ServiceStore::shipmentsPage(
    const std::string &location, const ShipmentFilter &filter, const PageRequest &page) const
{
    const std::lock_guard lock(_mutex);
    // Lowered once here, because containsIgnoringCase folds only the record's side. An empty
    // search text matches every shipment.
    const std::optional<std::string> search
        = filter.search ? std::optional(lower(*filter.search)) : std::nullopt;
    const LocationData &data = dataOf(location);
    const std::vector<Json> &shipments = data.shipments;
    const auto matches = [&](const Json &shipment) {
        if (!filter.types.empty()) {
            // A record without a type counts as outbound, the same default that shipmentFromBody
            // stores. The wanted types must arrive in lower case for this comparison to match.
            std::string_view type = textView(shipment, "type");
            if (type.empty())
                type = "outbound";
            if (std::none_of(filter.types.begin(), filter.types.end(),
                    [&](const std::string &wanted) { return equalsIgnoringCase(type, wanted); }))
                return false;
        }
        if (search) {
            return std::any_of(
                std::begin(searchedKeys), std::end(searchedKeys), [&](const char *key) {
                    return containsIgnoringCase(textView(shipment, key), *search);
                });
        }
        return true;
    };

    // Positions in store order, so a page reads the same whether or not a date was given.
    std::vector<std::size_t> matching;
    if (filter.startDate || filter.endDate) {
        // The index from date to position is built on the first dated query after a change and
        // then reused. Code that adds, removes or replaces shipments must clear byDateValid, or
        // the stored positions would point at the wrong records.
        if (!data.byDateValid) {
            data.byDate.clear();
            for (std::size_t i = 0; i < shipments.size(); ++i)
                data.byDate.emplace(
                    normalisedDate(textView(shipments[i], "date")).value_or(std::string()), i);
            data.byDateValid = true;
        }
        // Records whose date does not read sit under "", before every real day.
        auto first = data.byDate.upper_bound(std::string());
        // Without a start date the range begins just after the "" key, so records with an
        // unreadable date stay out even when only an end date is given.
        if (filter.startDate)
            first = data.byDate.lower_bound(*filter.startDate);
        // upper_bound makes the end date inclusive: a shipment dated on that very day is still in
        // the range.
        const auto last
            = filter.endDate ? data.byDate.upper_bound(*filter.endDate) : data.byDate.end();
        // With a start of 2024-03-10 and an end of 2024-03-01, first may lie behind last. The loop
        // would then not meet last and would run off the end of the index, so such a range is
        // treated as empty.
        const bool emptyRange
            = filter.startDate && filter.endDate && *filter.startDate > *filter.endDate;
        for (auto it = first; !emptyRange && it != last; ++it) {
            if (matches(shipments[it->second]))
                matching.push_back(it->second);
        }
        // The index yields positions in date order, and sorting puts them back in store order.
        std::sort(matching.begin(), matching.end());
    } else {
        for (std::size_t i = 0; i < shipments.size(); ++i) {
            if (matches(shipments[i]))
                matching.push_back(i);
        }
    }

    Json items = Json::array();
    // Addresses are expanded only for the page. "total" below counts all matches, not just the
    // items sent.
    for (std::size_t i = page.offset; i < matching.size() && i - page.offset < page.count; ++i)
        items.push_back(resolvedShipment(shipments[matching[i]]));
    Json reply = Json::object();
    reply["items"] = std::move(items);
    reply["total"] = matching.size();
    return reply;
}

Json ServiceStore::shipment(const std::string &location, const std::string &id) const
{
    const std::lock_guard lock(_mutex);
    const std::vector<Json> &shipments = dataOf(location).shipments;
    const auto it = findById(shipments, id);
    if (it == shipments.end())
        throw notFound("unknown shipment " + id);
    return resolvedShipment(*it);
}

// Builds one history entry for a shipment. The caller must hold the lock and pass a location known
// to the store, since at() throws for any other.
Json ServiceStore::logEntry(
    const std::string &location, const std::string &code, std::optional<std::size_t> user) const
{
    Json entry = Json::object();
    // A number of milliseconds since the epoch, unlike "createdAt" and "updatedAt", which are ISO
    // texts.
    entry["date"] = millisecondsNow();
    const Json &place = _locations.at(location);
    const std::string companyId = textOf(place, "company");
    Json company = Json::object();
    company["_id"] = companyId;
    if (const auto it = _companies.find(companyId); it != _companies.end())
        company["name"] = textOf(it->second, "name");
    entry["company"] = std::move(company);
    entry["code"] = code;
    entry["reason"] = "";
    entry["transporterNote"] = "";
    Json where = Json::object();
    where["_id"] = location;
    where["name"] = textOf(place, "name");
    entry["location"] = std::move(where);
    // The three parts are present but empty: an entry tells that something happened, by whom and
    // where, but not which members changed.
    Json changes = Json::object();
    changes["added"] = Json::object();
    changes["deleted"] = Json::object();
    changes["updated"] = Json::object();
    entry["changes"] = std::move(changes);
    if (user) {
        const Json &profile = _users.at(*user).profile;
        Json author = Json::object();
        author["_id"] = textOf(profile, "_id");
        author["firstName"] = textOf(profile, "firstName");
        author["lastName"] = textOf(profile, "lastName");
        entry["user"] = std::move(author);
    }
    return entry;
}

namespace {

// Gives an id to each line that has none, at every level, and returns the sum of the top-level
// quantities. Lines must already have passed checkContentLines.
long long withLineIds(Json &lines, const std::function<std::string()> &nextLineId)
{
    long long amount = 0;
    for (Json &line : lines) {
        if (!isText(line, "_id"))
            line["_id"] = nextLineId();
        if (const Json *quantity = present(line, "quantity"))
            amount += quantity->get<long long>();
        for (const char *key : {"children", "compoundItems"}) {
            // The nested sum is dropped on purpose, so parts are not counted on top of the line
            // that holds them. A line of 3 with a child of 5, next to a line of 4, gives 7.
            if (line.contains(key) && line[key].is_array())
                (void)withLineIds(line[key], nextLineId);
        }
    }
    return amount;
}

} // namespace

// Builds a whole new record from a body that was checked beforehand. With existing set it is an
// update, yet not a merge: a member such as "note" that the body leaves out is gone afterwards.
// Only what is read through kept, the id, and the type and status defaults carry over. The caller
// holds the lock.
Json ServiceStore::shipmentFromBody(
    const std::string &location, const Json &body, const Json *existing, std::size_t user)
{
    const auto kept = [&](const char *key) -> const Json * {
        return existing ? present(*existing, key) : nullptr;
    };
    Json record = Json::object();
    record["_id"] = existing ? (*existing)["_id"] : Json(nextId("shp-"));
    for (const char *key : {"name", "date", "cmrbol", "note", "number", "orderNumber",
             "purchaseReference", "transportNumber", "transportStopNumber"}) {
        if (const Json *value = present(body, key))
            record[key] = *value;
    }
    // Once set, this value outlasts updates, whatever the body says. A new shipment without one
    // takes the number its id was just given, so "shp-7" gets "SH7"; this must therefore run
    // before line ids move the counter on.
    if (const Json *qord = kept("qord"))
        record["qord"] = *qord;
    else
        record["qord"]
            = isText(body, "qord") ? textOf(body, "qord") : "SH" + std::to_string(_sequence);
    // The service speaks lower case; the client sends its words in upper case.
    record["type"] = isText(body, "type")
        ? lower(textOf(body, "type"))
        : (existing ? textOf(*existing, "type", "outbound") : "outbound");
    record["status"] = isText(body, "status")
        ? lower(textOf(body, "status"))
        : (existing ? textOf(*existing, "status", "new") : "new");
    // Stored in the form the client sent. Ids are turned into objects only when a reply is built.
    for (const char *key : {"sender", "receiver", "transporter", "altArrival", "altDeparture"}) {
        if (const Json *address = present(body, key))
            record[key] = *address;
    }
    // A copy, as the body is const and withLineIds writes into the lines. A body without content
    // leaves the shipment with no lines and an amount of 0, also on an update.
    Json content = present(body, "content") ? body["content"] : Json::array();
    record["amount"] = withLineIds(content, [this] { return nextId("line-"); });
    record["content"] = std::move(content);
    Json cc = present(body, "cc") ? body["cc"] : Json::array();
    for (Json &entry : cc) {
        if (!isText(entry, "_id"))
            entry["_id"] = nextId("cc-");
    }
    record["cc"] = std::move(cc);
    record["attachments"] = present(body, "attachments") ? body["attachments"] : Json::array();
    record["linkedShipments"]
        = present(body, "linkedShipments") ? body["linkedShipments"] : Json::array();
    // The creator is fixed at creation. Later updates from the same record keep it, along with
    // "createdAt" and "_me".
    if (const Json *creator = kept("createdBy")) {
        record["createdBy"] = *creator;
    } else {
        Json createdBy = Json::object();
        createdBy["company"] = textOf(_locations.at(location), "company");
        createdBy["location"] = location;
        record["createdBy"] = std::move(createdBy);
    }
    record["_me"] = kept("_me") ? *kept("_me") : defaultPermissions();
    // The history is copied and added to, so an update keeps the earlier entries in order with its
    // own at the end.
    Json logs = kept("logs") && kept("logs")->is_array() ? *kept("logs") : Json::array();
    logs.push_back(logEntry(location, existing ? "UPDATED" : "CREATED", user));
    record["logs"] = std::move(logs);
    // Read once, so a new shipment has exactly equal "createdAt" and "updatedAt".
    const std::string now = isoNow();
    record["createdAt"] = kept("createdAt") ? *kept("createdAt") : Json(now);
    record["updatedAt"] = now;
    return record;
}

Json ServiceStore::createShipment(const std::string &location, const Json &body, std::size_t user)
{
    checkTransactionBody(body);
    const std::lock_guard lock(_mutex);
    LocationData &data = dataOf(location);
    Json record = shipmentFromBody(location, body, nullptr, user);
    // The store keeps this copy with its ids, while the original is expanded and moved out as the
    // reply.
    data.shipments.push_back(record);
    data.byDateValid = false;
    return resolvedShipment(std::move(record));
}

Json ServiceStore::updateShipment(
    const std::string &location, const std::string &id, const Json &body, std::size_t user)
{
    checkTransactionBody(body);
    const std::lock_guard lock(_mutex);
    LocationData &data = dataOf(location);
    // shipmentFromBody reads the old record through a pointer and returns a finished one before
    // the assignment happens. If it throws, the stored shipment is still unchanged.
    const auto it = findById(data.shipments, id);
    if (it == data.shipments.end())
        throw notFound("unknown shipment " + id);
    *it = shipmentFromBody(location, body, &*it, user);
    // The date may have changed, which would leave the record under its old day in the index.
    data.byDateValid = false;
    return resolvedShipment(*it);
}

Json ServiceStore::deleteShipment(
    const std::string &location, const std::string &id, std::size_t user)
{
    const std::lock_guard lock(_mutex);
    LocationData &data = dataOf(location);
    const auto it = findById(data.shipments, id);
    if (it == data.shipments.end())
        throw notFound("unknown shipment " + id);
    // Moved out before the erase, because the reply still needs the record and erase ends the
    // iterator's use. Erasing also shifts the later positions, so the date index has to be
    // rebuilt.
    Json record = std::move(*it);
    data.shipments.erase(it);
    data.byDateValid = false;
    // Seen only in the reply, since the record is no longer in the store. A second delete of the
    // same id answers that it is unknown.
    record["status"] = "deleted";
    if (!record.contains("logs") || !record["logs"].is_array())
        record["logs"] = Json::array();
    record["logs"].push_back(logEntry(location, "DELETED", user));
    record["updatedAt"] = isoNow();
    return resolvedShipment(std::move(record));
}

Json ServiceStore::changeShipmentState(
    const std::string &location, const std::string &id, ShipmentAction action, std::size_t user)
{
    const std::lock_guard lock(_mutex);
    LocationData &data = dataOf(location);
    const auto it = findById(data.shipments, id);
    if (it == data.shipments.end())
        throw notFound("unknown shipment " + id);
    struct Change
    {
        const char *status;
        const char *code;
    };
    // Each action sets a status and the code for its history entry. confirm leaves the switch and
    // takes the values after it, which also gives the lambda a result on every path.
    const Change change = [&]() -> Change {
        switch (action) {
        case ShipmentAction::accept:
            return {"accepted", "ACCEPTED"};
        case ShipmentAction::reject:
            return {"rejected", "REJECTED"};
        case ShipmentAction::complete:
            return {"completed", "COMPLETED"};
        case ShipmentAction::transit:
            return {"in_transit", "TO_TRANSIT"};
        case ShipmentAction::confirm:
            break;
        }
        return {"active", "UPDATED"};
    }();
    // The current status is not consulted, and repeating an action adds another history entry.
    // byDateValid can stay as it is, since neither the date nor any position in the list changes.
    Json &record = *it;
    record["status"] = change.status;
    if (!record.contains("logs") || !record["logs"].is_array())
        record["logs"] = Json::array();
    record["logs"].push_back(logEntry(location, change.code, user));
    record["updatedAt"] = isoNow();
    return resolvedShipment(record);
}

Json ServiceStore::createTemplate(const std::string &location, const Json &body)
{
    checkTransactionBody(body);
    const std::lock_guard lock(_mutex);
    LocationData &data = dataOf(location);
    Json record = Json::object();
    record["_id"] = nextId("tpl-");
    // The date and "qord" are left out of this list, as they belong to one particular shipment
    // rather than to a template.
    for (const char *key : {"name", "note", "number", "cmrbol", "orderNumber", "purchaseReference",
             "transportNumber", "transportStopNumber"}) {
        if (const Json *value = present(body, key))
            record[key] = *value;
    }
    Json content = present(body, "content") ? body["content"] : Json::array();
    // Must run before content is moved into the record further down, because it writes ids into
    // the lines and adds up their quantities.
    record["amount"] = withLineIds(content, [this] { return nextId("line-"); });
    record["cc"] = present(body, "cc") ? body["cc"] : Json::array();
    record["attachments"] = present(body, "attachments") ? body["attachments"] : Json::array();
    record["content"] = std::move(content);
    for (const char *key : {"sender", "receiver", "altDeparture", "altArrival", "transporter"}) {
        if (const Json *address = present(body, key))
            record[key] = *address;
    }
    record["type"] = lower(textOf(body, "type", "outbound"));
    const std::string now = isoNow();
    record["createdAt"] = now;
    record["updatedAt"] = now;
    // Linked shipments are not part of a stored template: a template record that carries
    // links cannot be read back by the client.
    data.templates.push_back(record);
    return resolvedShipment(std::move(record));
}

// ---------------------------------------------------------------------------------------------
// Seeding

void ServiceStore::ensureLocation(const std::string &id)
{
    // Makes the call repeatable: a location listed twice in a seed, or known from the fixture,
    // keeps its records.
    if (_locations.contains(id))
        return;
    // A company of its own for each made location: an address goes out with its company's
    // locations in full, so one company holding thousands of them would make every shipment
    // that names one of them megabytes long.
    const std::string companyId = nextId("cmp-seeded-");
    Json company = Json::object();
    company["_id"] = companyId;
    company["name"] = "Seeded company " + id;
    company["country"] = "NL";
    company["locations"] = Json::array({id});
    _companies.emplace(companyId, std::move(company));
    Json location = Json::object();
    location["_id"] = id;
    location["name"] = id;
    location["country"] = "NL";
    location["visibility"] = "PUBLIC";
    location["company"] = companyId;
    _locations.emplace(id, std::move(location));
    _locationOrder.push_back(id);
    _data[id];
    // The id was chosen by the seed and did not come from nextId, so it is reserved here to keep
    // nextId from giving it out later.
    _usedIds.insert(id);
}

// A seed names a line's item by its id alone; the service never sends a line that way (an item
// record always carries its core item, and the line names the core item's id), and the client
// reads such a line as an empty placeholder, which a correction would then write back. The
// stored line holds the item as the store knows it.
void ServiceStore::resolveSeededLines(Json &lines) const
{
    for (Json &line : lines) {
        if (!line.is_object())
            continue;
        // Only an item that has an id but no core item is looked up. An item that already brings
        // its core item is used as sent.
        if (const Json *item = present(line, "item");
            item && item->is_object() && isText(*item, "_id") && !present(*item, "coreItem")) {
            const std::string id = textOf(*item, "_id");
            const Json *known = nullptr;
            // Looks through the items of all locations, since a seed may place the line anywhere.
            // There is no early exit, so the last match is the one used.
            for (const auto &[location, data] : _data) {
                for (const Json &record : data.items) {
                    if (textOf(record, "_id") == id)
                        known = &record;
                }
            }
            if (!known)
                throw badRequest("the seed names an item the store does not know: " + id);
            Json resolved = *known;
            // The item record's own quantity is removed from the copy, as a shipment's amount is
            // summed from the "quantity" of its lines.
            resolved.erase("quantity");
            if (const Json *core = present(resolved, "coreItem"); core && core->is_string()) {
                const std::string coreId = core->get<std::string>();
                for (const Json &record : _coreItems) {
                    if (textOf(record, "_id") != coreId)
                        continue;
                    Json coreItem = Json::object();
                    // Copies just these members, and only those that have a value. A core item id
                    // the store does not know stays a plain id.
                    for (const char *key : {"_id", "name", "gs1code", "value", "photo"}) {
                        if (const Json *value = present(record, key))
                            coreItem[key] = *value;
                    }
                    resolved["coreItem"] = std::move(coreItem);
                }
            }
            line["item"] = std::move(resolved);
        }
        // Fetched again, because the item may have just been replaced by the resolved one.
        const Json *item = present(line, "item");
        const Json *coreItem = item && item->is_object() ? present(*item, "coreItem") : nullptr;
        if (coreItem && !isText(line, "coreItem")) {
            // Copied first: adding a key to the line may move the item it points into.
            Json coreId;
            if (coreItem->is_string())
                coreId = *coreItem;
            else if (coreItem->is_object() && isText(*coreItem, "_id"))
                coreId = (*coreItem)["_id"];
            // Still null when the core item was an object without an id text, and the line then
            // gets no "coreItem" at all.
            if (coreId.is_string())
                line["coreItem"] = std::move(coreId);
        }
        for (const char *key : {"children", "compoundItems"}) {
            if (line.contains(key) && line[key].is_array())
                resolveSeededLines(line[key]);
        }
    }
}

// Makes count shipments from one base body and returns their ids in order. All input is checked
// first, then the items and locations are settled, and only after that are shipments added.
Json ServiceStore::seedShipments(const Json &seed)
{
    if (!seed.is_object())
        throw badRequest("the body must be a JSON object");
    const Json *count = present(seed, "count");
    // Negative numbers and fractions fail the unsigned test. 0 is allowed and gives an empty list
    // of ids, though the locations are still made.
    if (!count || !count->is_number_unsigned() || count->get<std::size_t>() > maxSeededShipments)
        throw badRequest(
            "\"count\" must be a whole number from 0 to " + std::to_string(maxSeededShipments));
    const auto texts = [&](const char *key, const auto &check) {
        const Json *list = requireArray(seed, key);
        // The lists are used below with i % size, and an empty one would mean a division by zero.
        if (!list || list->empty())
            throw badRequest(std::string("\"") + key + "\" must be a list that is not empty");
        std::vector<std::string> values;
        for (const Json &value : *list) {
            if (!value.is_string() || !check(value.get<std::string>()))
                throw badRequest(std::string("\"") + key + "\" holds a value it cannot take");
            values.push_back(value.get<std::string>());
        }
        return values;
    };
    const std::vector<std::string> dates
        = texts("dates", [](const std::string &date) { return normalisedDate(date).has_value(); });
    std::vector<std::string> types = texts("types", [](const std::string &type) {
        const std::string word = lower(type);
        return word == "inbound" || word == "outbound" || word == "marketplace"
            || word == "request";
    });
    // Lowered here because the loop compares with "outbound" exactly to choose between sender and
    // receiver.
    for (std::string &type : types)
        type = lower(type);
    const std::vector<std::string> locations
        = texts("locations", [](const std::string &id) { return !id.empty(); });
    Json base = present(seed, "shipment") ? seed["shipment"] : Json::object();
    checkTransactionBody(base);

    const std::lock_guard lock(_mutex);
    // The first user is named as the author in each history entry, so there has to be one.
    if (_users.empty())
        throw badRequest("the store has no user to author the seeded shipments");
    // Done before ensureLocation, so a seed with an unknown item is refused before any location
    // has been made for it.
    if (base.contains("content"))
        resolveSeededLines(base["content"]);
    for (const std::string &location : locations)
        ensureLocation(location);
    const std::string number = textOf(base, "number", "SEED");
    Json ids = Json::array();
    const std::size_t total = count->get<std::size_t>();
    for (std::size_t i = 0; i < total; ++i) {
        // Each list is repeated on its own. With 2 locations, 3 dates and 1 type, shipment 4 gets
        // location 0, date 1 and type 0.
        const std::string &location = locations[i % locations.size()];
        const std::string &type = types[i % types.size()];
        Json body = base;
        body["date"] = dates[i % dates.size()];
        body["type"] = type;
        // Gives each shipment a number that can be searched for: without a base number they run
        // SEED-0, SEED-1 and so on.
        body["number"] = number + "-" + std::to_string(i);
        Json self = Json::object();
        self["company"] = textOf(_locations.at(location), "company");
        self["location"] = location;
        // The shipment's own location sends an outbound one and receives any other type. This
        // overrides what the base body says for that side and leaves the other side alone.
        body[type == "outbound" ? "sender" : "receiver"] = std::move(self);
        LocationData &data = _data[location];
        Json record = shipmentFromBody(location, body, nullptr, 0);
        ids.push_back(record["_id"]);
        data.shipments.push_back(std::move(record));
        data.byDateValid = false;
    }
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Files

Json ServiceStore::storeFile(
    const std::string &name, const std::string &contentType, std::string bytes, std::size_t user)
{
    const std::lock_guard lock(_mutex);
    // The id is the only thing guarding a file's bytes (images are fetched without a token),
    // so it is random rather than counted.
    StoredFile stored {randomHex(12), name, contentType, std::move(bytes)};
    // New files are added at the end, so the first is the oldest. An attachment that still names
    // the dropped file keeps its url, but file then finds nothing under that id.
    if (_files.size() >= maxStoredFiles)
        _files.erase(_files.begin());
    Json attachment = Json::object();
    attachment["name"] = name;
    attachment["url"] = "/files/" + stored.id;
    attachment["_id"] = stored.id;
    attachment["ownerId"] = textOf(_users.at(user).profile, "_id");
    attachment["error"] = "";
    attachment["uploadDate"] = isoNow();
    // Comes last because the attachment above still reads stored.id, which is moved away here.
    _files.push_back(std::move(stored));
    return attachment;
}

std::optional<StoredFile> ServiceStore::file(const std::string &id) const
{
    const std::lock_guard lock(_mutex);
    const auto it = std::find_if(
        _files.begin(), _files.end(), [&](const StoredFile &stored) { return stored.id == id; });
    if (it == _files.end())
        return std::nullopt;
    // Returns a copy, bytes included, so the caller can go on sending it after the lock is
    // released, even if the stored file is dropped meanwhile.
    return *it;
}

} // namespace local_service
