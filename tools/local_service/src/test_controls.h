#pragma once

#include "json_body.h"

#include <httplib.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace local_service {

/// A fault that the next replies show instead of their answer, armed by a test through the
/// control endpoint. The fields combine: a delay comes first, then the connection is dropped,
/// or a truncated body is sent, or the status with its body is answered; a delay alone only
/// holds the reply back.
struct InjectedFailure
{
    int status = 0; // 0: no status of its own
    Json body; // reply body with `status`; null gives a JSON error
    int delayMs = 0;
    int trickleMs = 0; // > 0: the reply's body goes out one byte every this many ms
    bool malformedBody = false;
    bool dropConnection = false;
    std::string pathPrefix; // only requests whose path starts with it; empty: every request
    int skip = 0; // matching requests answered normally before the fault applies
    int count = 1; // matching requests that get the fault
};

/// Reads a control request:
///   {"status": 100..599, "body": <any JSON>, "delayMs": 0..60000, "trickleMs": 0..60000,
///    "malformedBody": bool, "dropConnection": bool, "path": "/prefix", "skip": n >= 0,
///    "count": n >= 1}
/// At least one of status, delayMs, trickleMs, malformedBody and dropConnection must be given.
/// "trickleMs" alone answers as usual, only slowly: the status line and headers at once, then
/// the body a byte at a time, which keeps a client's idle timeout from ever firing.
/// Throws HttpError 400 otherwise.
[[nodiscard]] InjectedFailure parseInjectedFailure(const Json &request);

/// The state behind the loopback-only control endpoint of `--test-controls`:
///   POST   /__control            arms an InjectedFailure (replacing one still armed)
///   DELETE /__control            disarms it
///   GET    /__control/requests   {"requests": [...]}: the requests received since the last
///                                clear (method, target, path, lower-cased headers, body, files)
///   DELETE /__control/requests   clears that journal
///   POST   /__control/shipments  adds generated shipments ({"ids": [...]}; see
///                                ServiceStore::seedShipments)
/// The journal lets a test check what a client sent (paths, query keys in order, headers,
/// bodies). It lives in memory only and is never printed, since it holds the tokens.
class TestControls
{
public:
    void arm(InjectedFailure failure);
    void disarm();
    /// The fault for a request to `path`, when one is due; counts it off.
    [[nodiscard]] std::optional<InjectedFailure> take(const std::string &path);

    void record(const httplib::Request &request);
    [[nodiscard]] Json journal() const;
    void clearJournal();

    static constexpr std::size_t maxJournalEntries = 500;
    static constexpr std::size_t maxJournalBodyBytes = 64u * 1024u;
    static constexpr int maxDelayMs = 60000;

private:
    mutable std::mutex _mutex;
    std::optional<InjectedFailure> _failure;
    std::deque<Json> _journal;
};

/// Shapes `response` after the fault (after its delay). False when the fault was a delay only
/// and the request should be answered as usual.
bool applyInjectedFailure(const InjectedFailure &failure, httplib::Response &response);

/// With the fault's trickleMs, the body of `response`, as it stands, is sent one byte at a time.
void trickleReply(const InjectedFailure &failure, httplib::Response &response);

/// True for a peer address on this machine.
[[nodiscard]] bool isLoopbackAddress(const std::string &address);

} // namespace local_service
