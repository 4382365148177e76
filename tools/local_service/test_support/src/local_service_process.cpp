/*
 * Launches the service as a child process, learns its port from standard output and then drives it
 * over blocking HTTP calls. The constructor leaves either a parsed port or an error text, and
 * isRunning() turns that into the gate the request methods check first. They open a short-lived
 * client through controlClient() and judge the reply with succeeded(), so a refusal or an
 * unreachable server becomes false, an empty value or null. The destructor ends the child.
 */
#include "local_service_test/local_service_process.h"

#include <httplib.h>

#include <QDeadlineTimer>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Milliseconds, applied once to the launch and again to the wait for the first line, so the
// constructor can block for up to about twice this.
constexpr int startTimeoutMs = 10000;

} // namespace

LocalServiceProcess::LocalServiceProcess(const LocalServiceProcessArgs &args)
    : _process(std::make_unique<QProcess>())
{
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    QStringList arguments {u"--port"_s, u"0"_s, u"--test-controls"_s};
    if (!args.dataFile.isEmpty())
        arguments << u"--data"_s << args.dataFile;
    arguments << args.extraArguments;
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // The server ends with the test's process even when that is killed outright.
    _process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    _process->start(executablePath(), arguments);
    if (!_process->waitForStarted(startTimeoutMs)) {
        _errorText = u"cannot start "_s + executablePath() + u": "_s + _process->errorString();
        return;
    }
    QByteArray output;
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!output.contains('\n') && !deadline.hasExpired()
        && _process->state() == QProcess::Running) {
        // The wait is kept at 1 ms or more because the deadline can pass after the loop's check,
        // and a negative timeout would mean waiting without limit.
        _process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += _process->readAllStandardOutput();
    }
    _firstLine = QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
    static const QRegularExpression listening(u"^listening on http://localhost:(\\d+)$"_s);
    const QRegularExpressionMatch match = listening.match(_firstLine);
    if (!match.hasMatch()) {
        _errorText = u"the server did not report its port; first line: \""_s + _firstLine + u'"';
        return;
    }
    // Set only after a match; until then it stays 0, which keeps isRunning() false even if the
    // child is alive.
    _port = quint16(match.captured(1).toUInt());
}

LocalServiceProcess::~LocalServiceProcess()
{
    if (_process->state() != QProcess::NotRunning) {
        _process->kill();
        _process->waitForFinished(5000);
    }
}

bool LocalServiceProcess::isRunning() const
{
    return _port != 0 && _process->state() == QProcess::Running;
}

QString LocalServiceProcess::baseAddress() const
{
    return u"http://localhost:"_s + QString::number(_port);
}

QString LocalServiceProcess::executablePath()
{
    return QString::fromUtf8(LOCAL_SERVICE_EXECUTABLE);
}

namespace {

httplib::Client controlClient(quint16 port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client;
}

bool succeeded(const httplib::Result &result)
{
    // A Result is false when no response came back, so it is tested before the status; anything
    // but 200 counts as a refusal, other 2xx codes included.
    return result && result->status == 200;
}

} // namespace

bool LocalServiceProcess::setNextFailure(const nlohmann::ordered_json &failure)
{
    if (!isRunning())
        return false;
    httplib::Client client = controlClient(_port);
    return succeeded(client.Post("/__control", failure.dump(), "application/json"));
}

bool LocalServiceProcess::clearFailure()
{
    if (!isRunning())
        return false;
    httplib::Client client = controlClient(_port);
    return succeeded(client.Delete("/__control"));
}

nlohmann::ordered_json LocalServiceProcess::receivedRequests() const
{
    if (!isRunning())
        return nlohmann::ordered_json::array();
    httplib::Client client = controlClient(_port);
    const httplib::Result result = client.Get("/__control/requests");
    if (!succeeded(result))
        return nlohmann::ordered_json::array();
    // With exceptions off, a malformed body parses to a discarded value; is_object() is false for
    // it and the empty array is returned.
    const auto reply = nlohmann::ordered_json::parse(result->body, nullptr, false);
    return reply.is_object() && reply.contains("requests") ? reply["requests"]
                                                           : nlohmann::ordered_json::array();
}

bool LocalServiceProcess::clearReceivedRequests()
{
    if (!isRunning())
        return false;
    httplib::Client client = controlClient(_port);
    return succeeded(client.Delete("/__control/requests"));
}

QStringList LocalServiceProcess::seedShipments(const nlohmann::ordered_json &seed)
{
    if (!isRunning())
        return {};
    httplib::Client client = controlClient(_port);
    // A seed of tens of thousands of records takes a while to build.
    client.set_read_timeout(60);
    const httplib::Result result
        = client.Post("/__control/shipments", seed.dump(), "application/json");
    if (!succeeded(result))
        return {};
    const auto reply = nlohmann::ordered_json::parse(result->body, nullptr, false);
    QStringList ids;
    if (!reply.is_object() || !reply.contains("ids") || !reply["ids"].is_array())
        return ids;
    for (const auto &id : reply["ids"]) {
        if (id.is_string())
            ids.append(QString::fromStdString(id.get<std::string>()));
    }
    return ids;
}

nlohmann::ordered_json LocalServiceProcess::getSignedIn(
    const std::string &email, const std::string &password, const std::string &path) const
{
    if (!isRunning())
        return nullptr;
    httplib::Client client = controlClient(_port);
    nlohmann::ordered_json credentials = nlohmann::ordered_json::object();
    credentials["email"] = email;
    credentials["password"] = password;
    const httplib::Result signIn = client.Post("/login", credentials.dump(), "application/json");
    if (!succeeded(signIn) || !signIn->has_header("token"))
        return nullptr;
    // The session token comes back in a response header of the sign-in and is sent along by hand,
    // since the client does not carry it over.
    const httplib::Result result
        = client.Get(path, httplib::Headers {{"token", signIn->get_header_value("token")}});
    if (!succeeded(result))
        return nullptr;
    return nlohmann::ordered_json::parse(result->body, nullptr, false);
}
