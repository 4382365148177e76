/*
 * Turns a JSON control request into one fault, hands that fault out to matching requests until its
 * count runs out, and shapes replies after it; it also keeps a bounded journal of requests. A
 * fault passes from parseInjectedFailure through arm to take, which returns a copy, and then to
 * applyInjectedFailure. trickleReply works on a finished reply, so it has to run after the body is
 * set. The armed fault and the journal share one mutex, and no delay sleeps while holding it.
 */
#include "test_controls.h"

#include <chrono>
#include <memory>
#include <thread>

namespace local_service {

namespace {

// A missing or null key gives the fallback, which is not held to the range: an absent status
// becomes 0, while a written "status": 0 is refused because it is below 100.
int boundedInteger(const Json &request, const char *key, int fallback, int lowest, int highest)
{
    const auto it = request.find(key);
    if (it == request.end() || it->is_null())
        return fallback;
    // The type test has to come first, since get() on a text would throw the JSON library's own
    // error instead of a 400. A number written as 5.0 is a float and is refused too.
    if (!it->is_number_integer() || it->get<long long>() < lowest || it->get<long long>() > highest)
        throw badRequest(std::string("\"") + key + "\" must be a whole number from "
            + std::to_string(lowest) + " to " + std::to_string(highest));
    return int(it->get<long long>());
}

bool flag(const Json &request, const char *key)
{
    const auto it = request.find(key);
    if (it == request.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw badRequest(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

} // namespace

InjectedFailure parseInjectedFailure(const Json &request)
{
    if (!request.is_object())
        throw badRequest("a control request must be a JSON object");
    InjectedFailure failure;
    failure.status = boundedInteger(request, "status", 0, 100, 599);
    // Any JSON type is accepted here, and an explicit null has the same effect as leaving the body
    // out.
    if (const auto it = request.find("body"); it != request.end())
        failure.body = *it;
    failure.delayMs = boundedInteger(request, "delayMs", 0, 0, TestControls::maxDelayMs);
    failure.trickleMs = boundedInteger(request, "trickleMs", 0, 0, TestControls::maxDelayMs);
    failure.malformedBody = flag(request, "malformedBody");
    failure.dropConnection = flag(request, "dropConnection");
    if (const auto it = request.find("path"); it != request.end() && !it->is_null()) {
        if (!it->is_string())
            throw badRequest("\"path\" must be a text");
        failure.pathPrefix = it->get<std::string>();
    }
    failure.skip = boundedInteger(request, "skip", 0, 0, 1000000);
    failure.count = boundedInteger(request, "count", 1, 1, 1000000);
    // Tests the parsed values, not which keys were present: {"delayMs": 0} or {"count": 3} alone
    // is refused, since neither would change a reply.
    if (failure.status == 0 && failure.delayMs == 0 && failure.trickleMs == 0
        && !failure.malformedBody && !failure.dropConnection)
        throw badRequest("give a status, a delayMs, a trickleMs, malformedBody or dropConnection");
    return failure;
}

void TestControls::arm(InjectedFailure failure)
{
    const std::lock_guard lock(_mutex);
    // Replaces the whole fault, so skip and count start afresh even if the previous one was only
    // partly used.
    _failure = std::move(failure);
}

void TestControls::disarm()
{
    const std::lock_guard lock(_mutex);
    _failure.reset();
}

// With skip 2 and count 1, the first two matching requests get nothing, the third gets the fault
// and the fourth finds none armed. Requests to other paths leave both counters alone.
std::optional<InjectedFailure> TestControls::take(const std::string &path)
{
    const std::lock_guard lock(_mutex);
    if (!_failure || path.compare(0, _failure->pathPrefix.size(), _failure->pathPrefix) != 0)
        return std::nullopt;
    if (_failure->skip > 0) {
        --_failure->skip;
        return std::nullopt;
    }
    // Copied before the counter drops, because the reset on the last use destroys the stored
    // fault.
    InjectedFailure due = *_failure;
    if (--_failure->count == 0)
        _failure.reset();
    return due;
}

void TestControls::record(const httplib::Request &request)
{
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["target"] = request.target;
    entry["path"] = request.path;
    Json headers = Json::object();
    for (const auto &[name, value] : request.headers) {
        std::string key = name;
        for (char &c : key) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        // The server files the peer's and its own address among the headers; they were not sent.
        if (key == "remote_addr" || key == "remote_port" || key == "local_addr"
            || key == "local_port")
            continue;
        // JSON keys are unique but a header may be sent more than once; values a and b under one
        // name are filed as "a, b".
        if (headers.contains(key))
            headers[key] = headers[key].get<std::string>() + ", " + value;
        else
            headers[key] = value;
    }
    entry["headers"] = std::move(headers);
    entry["body"] = request.body.substr(0, maxJournalBodyBytes);
    Json files = Json::array();
    for (const auto &[name, file] : request.files) {
        Json part = Json::object();
        part["name"] = name;
        part["filename"] = file.filename;
        part["contentType"] = file.content_type;
        part["size"] = file.content.size();
        files.push_back(std::move(part));
    }
    entry["files"] = std::move(files);

    const std::lock_guard lock(_mutex);
    // Makes room before adding, so the journal never exceeds its limit: request 501 pushes out the
    // first.
    if (_journal.size() >= maxJournalEntries)
        _journal.pop_front();
    _journal.push_back(std::move(entry));
}

Json TestControls::journal() const
{
    const std::lock_guard lock(_mutex);
    Json requests = Json::array();
    for (const Json &entry : _journal)
        requests.push_back(entry);
    Json reply = Json::object();
    reply["requests"] = std::move(requests);
    return reply;
}

void TestControls::clearJournal()
{
    const std::lock_guard lock(_mutex);
    _journal.clear();
}

bool applyInjectedFailure(const InjectedFailure &failure, httplib::Response &response)
{
    if (failure.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(failure.delayMs));
    // Tested before the other faults, so a dropped reply carries 200 even if the fault names
    // another status.
    if (failure.dropConnection) {
        // The status line and headers go out, then the connection closes before the promised
        // body: the client sees a reply cut off, not a clean answer of any kind.
        response.status = 200;
        response.set_content_provider(64, "application/json",
            [](std::size_t, std::size_t, httplib::DataSink &) { return false; });
        return true;
    }
    if (failure.malformedBody) {
        // The text stops where the value of "total" should follow, so it cannot parse as JSON. The
        // fault's status is kept, for example 503, but its body is ignored.
        response.status = failure.status != 0 ? failure.status : 200;
        response.set_content(R"({"items": [{"_id": "cut-off", "total": )", "application/json");
        return true;
    }
    if (failure.status != 0) {
        response.status = failure.status;
        // HTTP allows no body with these two statuses, so one given in the fault is left out.
        if (failure.status == 204 || failure.status == 304)
            return true;
        const Json body = failure.body.is_null()
            ? errorBody("InjectedFailure", "failure injected by the test controls")
            : failure.body;
        response.set_content(dumpJson(body), "application/json");
        return true;
    }
    return false;
}

void trickleReply(const InjectedFailure &failure, httplib::Response &response)
{
    // Replies without a body text pass unchanged, including a dropped one, whose content comes
    // from a provider.
    if (failure.trickleMs <= 0 || response.body.empty())
        return;
    // The provider runs after this function has returned, so the lambda must own the text; the
    // shared pointer lets copies of the lambda use one string.
    auto body = std::make_shared<std::string>(std::move(response.body));
    response.body.clear();
    std::string type = response.get_header_value("Content-Type");
    // set_content_provider files the type itself, so the old header goes first to avoid sending
    // two.
    response.headers.erase("Content-Type");
    if (type.empty())
        type = "application/json";
    const auto pause = std::chrono::milliseconds(failure.trickleMs);
    // A client that gives up makes the next write fail, which ends the reply and frees the
    // server's thread.
    response.set_content_provider(body->size(), type,
        [body, pause](std::size_t offset, std::size_t, httplib::DataSink &sink) {
            // One byte goes out per call and the offset moves on by one: ten bytes at 200 ms take
            // about two seconds.
            std::this_thread::sleep_for(pause);
            return sink.write(body->data() + offset, 1);
        });
}

// Expects a numeric address, so "localhost" gives false. The last form is an IPv4 address as an
// IPv6 socket reports it.
bool isLoopbackAddress(const std::string &address)
{
    return address.rfind("127.", 0) == 0 || address == "::1"
        || address.rfind("::ffff:127.", 0) == 0;
}

} // namespace local_service
