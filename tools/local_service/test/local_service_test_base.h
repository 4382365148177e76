#pragma once

#include <local_service_test/local_service_process.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

/// One answer of the stand-in as a test sees it.
struct ServiceReply
{
    bool answered = false; // false: the connection failed or was cut
    httplib::Error error = httplib::Error::Success;
    int status = 0;
    std::string text;
    nlohmann::ordered_json body; // null when the text is not JSON
    httplib::Headers headers;
};

/// Starts a fresh stand-in for every test and talks to it over real HTTP.
class LocalServiceTest : public ::testing::Test
{
protected:
    using Json = nlohmann::ordered_json;
    static constexpr const char *placeholderToken = "858";
    static constexpr const char *rotterdam = "/locations/loc-harbor-rotterdam";
    static constexpr const char *venlo = "/locations/loc-harbor-venlo";

    void SetUp() override { startService(serviceArgs()); }
    [[nodiscard]] virtual LocalServiceProcessArgs serviceArgs() const { return {}; }

    void startService(const LocalServiceProcessArgs &args)
    {
        _service.reset();
        _service = std::make_unique<LocalServiceProcess>(args);
        ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
    }
    [[nodiscard]] LocalServiceProcess &service() { return *_service; }

    [[nodiscard]] httplib::Client client(time_t readTimeoutSeconds = 10) const
    {
        httplib::Client client("127.0.0.1", _service->port());
        client.set_connection_timeout(5);
        client.set_read_timeout(readTimeoutSeconds);
        // Targets are written as the client sends them, already encoded.
        client.set_url_encode(false);
        return client;
    }

    static ServiceReply toReply(const httplib::Result &result)
    {
        ServiceReply reply;
        reply.error = result.error();
        if (!result)
            return reply;
        reply.answered = true;
        reply.status = result->status;
        reply.text = result->body;
        reply.body = Json::parse(result->body, nullptr, false);
        if (reply.body.is_discarded())
            reply.body = nullptr;
        reply.headers = result->headers;
        return reply;
    }

    /// A request with the "token" header (none when `token` is empty) and, for a body, the
    /// JSON content type the client sends.
    ServiceReply sendText(const std::string &method, const std::string &target,
        const std::string &token, const std::string &body, time_t readTimeoutSeconds = 10)
    {
        httplib::Client http = client(readTimeoutSeconds);
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("token", token);
        if (method == "GET")
            return toReply(http.Get(target, headers));
        if (method == "DELETE")
            return toReply(http.Delete(target, headers));
        if (method == "PATCH")
            return toReply(http.Patch(target, headers, body, "application/json"));
        if (method == "PUT")
            return toReply(http.Put(target, headers, body, "application/json"));
        return toReply(http.Post(target, headers, body, "application/json"));
    }

    ServiceReply send(const std::string &method, const std::string &target,
        const std::string &token = placeholderToken, const std::optional<Json> &body = std::nullopt)
    {
        return sendText(method, target, token, body ? body->dump() : std::string());
    }

    /// Writes a fixture into this test's temporary folder and gives its path.
    QString writeFixture(const Json &fixture)
    {
        const QString path = _dir.filePath(QStringLiteral("fixture.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(fixture.dump()));
        return path;
    }

private:
    QTemporaryDir _dir;
    std::unique_ptr<LocalServiceProcess> _service;
};
