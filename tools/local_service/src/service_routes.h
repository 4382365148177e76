#pragma once

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace local_service {

class ServiceStore;
class TestControls;

/// Bounds on uploads: one file, and the whole request that carries it.
inline constexpr std::size_t maxUploadBytes = 10u * 1024u * 1024u;
inline constexpr std::size_t maxRequestBytes = 16u * 1024u * 1024u;

/// The service's endpoints on `server`, answered from `store`. With `controls`, the
/// loopback-only test control endpoint is served too and every request passes through it.
/// Every handler answers a JSON error instead of letting an exception out. The handlers refer
/// to this object, so it must outlive the server's listening.
class ServiceRoutes
{
public:
    ServiceRoutes(httplib::Server &server, ServiceStore &store, TestControls *controls);

    ServiceRoutes(const ServiceRoutes &) = delete;
    ServiceRoutes &operator=(const ServiceRoutes &) = delete;

private:
    /// Who may call an endpoint: anyone, or a caller with a token this service accepts.
    enum class Access { open, signedIn };
    using Handler = std::function<void(
        const httplib::Request &, httplib::Response &, std::optional<std::size_t> user)>;

    [[nodiscard]] httplib::Server::Handler wrap(Access access, Handler handler) const;
    [[nodiscard]] std::optional<std::size_t> authenticate(const httplib::Request &request) const;
    void installService();
    void installControls();
    void installErrorReplies();

    httplib::Server &_server;
    ServiceStore &_store;
    TestControls *_controls;
};

} // namespace local_service
