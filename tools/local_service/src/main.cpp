// The local stand-in of the service's REST API, for integration tests and demos. It prints
// "listening on http://localhost:PORT" as its first line once the port is bound.

#include "command_line.h"
#include "json_body.h"
#include "service_routes.h"
#include "service_store.h"
#include "test_controls.h"

#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

constexpr std::size_t maxFixtureBytes = 256u * 1024u * 1024u;
constexpr std::size_t workerThreads = 32;

std::string defaultDataFile()
{
    // Beside the program when it was copied there by the build, else in the source tree.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = program.parent_path() / "local_service_demo.json";
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return LOCAL_SERVICE_SOURCE_DATA;
}

local_service::Json readFixture(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    if (content.size() > maxFixtureBytes)
        throw std::invalid_argument(path + " is larger than 256 MiB");
    if (local_service::nestsDeeperThan(content, local_service::maxJsonDepth))
        throw std::invalid_argument(path + " nests too deeply");
    try {
        return local_service::Json::parse(content);
    } catch (const local_service::Json::exception &error) {
        throw std::invalid_argument(path + " is not JSON: " + error.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    using namespace local_service;
    const ParsedCommandLine parsed
        = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "local_service: " << parsed.error << '\n' << usageText();
        return 2;
    }
    const CommandLine &options = *parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
#ifdef SIGPIPE
    // A client that hangs up while a reply is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    std::unique_ptr<ServiceStore> store;
    const std::string dataFile = options.dataFile.empty() ? defaultDataFile() : options.dataFile;
    try {
        store = std::make_unique<ServiceStore>(readFixture(dataFile), options.placeholderToken);
    } catch (const std::exception &error) {
        std::cerr << "local_service: " << error.what() << '\n';
        return 1;
    }

    httplib::Server server;
    // Every client keeps its connections open for a while; the default pool of a few threads
    // would leave later connections waiting for those to time out.
    server.new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    server.set_payload_max_length(maxRequestBytes);
    // A reply goes out in more than one write; with Nagle's algorithm each request waited for
    // the client's delayed acknowledgement, some 40 ms on loopback.
    server.set_tcp_nodelay(true);
    // Each connection holds a worker while it is kept open, and a client that makes many
    // connections (one per model, say) would leave later requests waiting seconds for a
    // worker. One request per connection costs a connect on loopback instead.
    server.set_keep_alive_max_count(1);
    std::unique_ptr<TestControls> controls
        = options.testControls ? std::make_unique<TestControls>() : nullptr;
    const ServiceRoutes routes(server, *store, controls.get());

    const std::string host = "127.0.0.1";
    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(host);
        if (port <= 0) {
            std::cerr << "local_service: cannot bind a port on " << host << '\n';
            return 1;
        }
    } else if (!server.bind_to_port(host, port)) {
        std::cerr << "local_service: cannot listen on " << host << ':' << port << '\n';
        return 1;
    }
    std::cout << "listening on http://localhost:" << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
