#pragma once

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

/// Options of a stand-in started for a test.
struct LocalServiceProcessArgs
{
    /// Fixture to seed the store from; empty: the demo fixture.
    QString dataFile = {};
    /// Further command-line arguments, for example {"--placeholder-token", "t"}.
    QStringList extraArguments = {};
};

/// Starts build/bin/local_service for one test with `--port 0 --test-controls` and reads the
/// chosen port from its first line; the destructor kills it, and so does the end of the test's
/// process however it ends (a test killed for its time limit leaves no server behind holding
/// what it inherited, such as a build lock's descriptor). Construction waits for that line
/// (10 s at most); check isRunning() before use. The server's error output is forwarded.
///
/// The control calls are synchronous: they never spin an event loop, so they cannot resume a
/// test's pending coroutines. They return false (or an empty value) when the server cannot be
/// reached or refuses the request.
class LocalServiceProcess
{
public:
    explicit LocalServiceProcess(const LocalServiceProcessArgs &args = {});
    ~LocalServiceProcess();

    LocalServiceProcess(const LocalServiceProcess &) = delete;
    LocalServiceProcess &operator=(const LocalServiceProcess &) = delete;

    [[nodiscard]] bool isRunning() const;
    /// 0 while not running.
    [[nodiscard]] quint16 port() const { return _port; }
    /// The server's process id; 0 while not running.
    [[nodiscard]] qint64 processId() const { return _process->processId(); }
    /// "http://localhost:PORT", the form the client's stored server address takes.
    [[nodiscard]] QString baseAddress() const;
    /// The server's first line of output ("listening on http://localhost:PORT").
    [[nodiscard]] const QString &firstLine() const { return _firstLine; }
    /// What went wrong while starting, for a test's failure message.
    [[nodiscard]] const QString &errorText() const { return _errorText; }

    /// Arms the fault of the next replies, for example {"status": 500, "count": 1},
    /// {"delayMs": 2000}, {"malformedBody": true} or {"dropConnection": true}; optional keys
    /// "body" (the reply body with "status"), "path" (a path prefix the fault is limited to),
    /// "skip" (matching requests answered normally first) and "count" (default 1).
    bool setNextFailure(const nlohmann::ordered_json &failure);
    /// Disarms a fault that has not been used up.
    bool clearFailure();
    /// The requests received since the last clear: objects with "method", "target" (path and
    /// query as sent), "path" (decoded), "headers" (names in lower case), "body" and "files".
    [[nodiscard]] nlohmann::ordered_json receivedRequests() const;
    bool clearReceivedRequests();

    /// Adds generated shipments to the store:
    ///   {"count": n, "dates": [...], "types": [...], "locations": [...], "shipment": {...}}
    /// shipment i takes dates[i % dates], types[i % types] and locations[i % locations] (the
    /// receiver of an inbound, the sender of an outbound shipment, made when unknown);
    /// "shipment" holds what every record carries besides. The ids added, in order; empty when
    /// the server refused the seed.
    [[nodiscard]] QStringList seedShipments(const nlohmann::ordered_json &seed);

    /// A GET of a path of the service in a session of its own, signed in with the e-mail and
    /// password, for reading back what the store holds (the journal records both requests):
    /// the reply's JSON body, or null when the sign-in or the GET fails.
    [[nodiscard]] nlohmann::ordered_json getSignedIn(
        const std::string &email, const std::string &password, const std::string &path) const;

    /// The path of the server's executable, as built.
    [[nodiscard]] static QString executablePath();

private:
    std::unique_ptr<QProcess> _process;
    quint16 _port = 0;
    QString _firstLine;
    QString _errorText;
};
