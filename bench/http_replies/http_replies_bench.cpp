// Big replies through the real client and entity readers: a server in a child process answers
// the start-up's three collections (core items, items, relations) with one page of about 54 MB
// each, and the process's resident memory is printed before, at the peak of each reply, while
// its entities are held and once they are let go, against the goals: the peak of a reply stays
// under four times its size above the base, and the process comes back near its base.
//
//   http_replies_bench [megabytes per reply, default 54] [rounds, default 3]

#include "common/bench_figures.h"
#include "common/bench_loop.h"

#include <qor_app_data_client/client.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/json.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One record of each collection, shaped as the service sends them; "%d" is the record's number.
const char *const coreItemRecord
    = R"({"_id":"ci-%d","name":"Euro pallet %d","gs1code":"87170000%05d","value":12.5,)"
      R"("photo":"","ean":{"code":"87170000%05d","country":"NL","_id":"ean-%d"},)"
      R"("extStatus":["whole","dirty","broken"],"material":"wood","type":"pallet","items":[]})";
const char *const itemRecord
    = R"({"_id":"itm-%d","coreItem":{"_id":"ci-%d","name":"Euro pallet","gs1code":)"
      R"("8717000000011","value":12.5,"photo":""},"name":"Euro pallet %d","number":"P-%d",)"
      R"("qord":"IT%d","value":"12.5","uniqueIds":[],"itemPreferences":[{"_id":"pref-%d",)"
      R"("language":"en","translation":"Euro pallet","duration":0}],"quantity":[{"_id":)"
      R"("qty-%d","status":"whole","value":420}]})";
const char *const relationRecord
    = R"({"_id":"rel-%d","relatedCompany":"cmp-%d","defaultTransport":{"company":)"
      R"("cmp-northway","location":"loc-northway-depot","note":""},"relatedLocations":[{"_id":)"
      R"("rl-%d-a","location":"loc-%d-a","cc":[],"autoAcceptInboundShipments":false,)"
      R"("refName":"Greenfield Naaldwijk %d","refNumber":["GF-%d"],)"
      R"("autoAcceptInboundShipmentsBack":false},{"_id":"rl-%d-b","location":"loc-%d-b",)"
      R"("cc":[],"autoAcceptInboundShipments":false,"refName":"Greenfield Delft %d",)"
      R"("refNumber":[],"autoAcceptInboundShipmentsBack":false}]})";

std::string pageOf(const char *record, std::size_t bytes)
{
    std::string items;
    items.reserve(bytes + 4096);
    char one[2048];
    int count = 0;
    while (items.size() < bytes) {
        // Every "%d" of a record takes its number.
        std::snprintf(one, sizeof one, record, count, count, count, count, count, count, count,
            count, count, count);
        if (count > 0)
            items += ',';
        items += one;
        ++count;
    }
    return R"({"items":[)" + items + R"(],"total":)" + std::to_string(count) + '}';
}

bool sendAll(int socket, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// The child: answers each GET with the page its path names, one request per connection, until
// it has answered `maxRequests` or its parent is gone.
[[noreturn]] void serve(int listener, std::size_t bytes, int maxRequests)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string pages[] = {pageOf(coreItemRecord, bytes), pageOf(itemRecord, bytes),
        pageOf(relationRecord, bytes), R"({"items":[],"total":0})"};
    for (int answered = 0; answered < maxRequests; ++answered) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, std::size_t(got));
        }
        const std::string target = request.substr(0, request.find("\r\n"));
        const std::string &page = target.find("/coreItems") != std::string::npos ? pages[0]
            : target.find("/items") != std::string::npos                         ? pages[1]
            : target.find("/relations") != std::string::npos                     ? pages[2]
                                                                                 : pages[3];
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 "Connection: close\r\nContent-Length: "
            + std::to_string(page.size()) + "\r\n\r\n";
        if (sendAll(connection, head.data(), head.size()))
            sendAll(connection, page.data(), page.size());
        ::shutdown(connection, SHUT_WR);
        while (::recv(connection, buffer, sizeof buffer, 0) > 0) { }
        ::close(connection);
    }
    std::_Exit(0);
}

double megabytes(long kb)
{
    return double(kb) / 1024.0;
}

// The peak counter of /proc/self/status starts again from the memory resident now.
void resetPeak()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// What the allocator hands out now, in bytes: the entities' own cost, apart from the memory the
// allocator keeps between them.
std::size_t bytesInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int megabytesPerReply = argc > 1 ? std::max(1, std::atoi(argv[1])) : 54;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::size_t bytes = std::size_t(megabytesPerReply) * 1000 * 1000;

    // The server is forked before Qt starts, so its pages never count in this process.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 8) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        std::fprintf(stderr, "could not listen on loopback: %s\n", std::strerror(errno));
        return 1;
    }
    const pid_t server = ::fork();
    if (server == 0)
        serve(listener, bytes, 1 + rounds * 3);
    ::close(listener);

    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QorSharedPreferences::setStorageDirectory(folder.filePath(u"preferences"_s));
    QorSharedPreferences().saveBaseEnv(
        u"http://127.0.0.1:%1"_s.arg(ntohs(address.sin_port)), QString(), QorServers::localhost);
    HttpClientLimits limits = CustomHttpClient::limits();
    limits.requestDeadline = std::chrono::minutes(5);
    CustomHttpClient::setLimits(limits);
    const QorAppDataClient client(u"858"_s);

    // A small request first, so the network stack's own memory is part of the base.
    bench_loop::runTask(
        []() -> QCoro::Task<> { (void)co_await CustomHttpClient(u"858"_s).get(u"/warmup"_s); }());
    const long base = bench_figures::currentMemoryKb();
    std::printf("reply: %d MB of JSON each, %d rounds of core items, items and relations\n",
        megabytesPerReply, rounds);
    std::printf("base: %.1f MB\n", megabytes(base));

    const double replyMb = double(bytes) / (1024.0 * 1024.0);
    long worstPeak = 0;
    long worstOverhead = 0;
    long lastHeld = 0;
    {
        QList<CoreItem> coreItems;
        QList<Item> items;
        QList<Relation> relations;
        for (int round = 1; round <= rounds; ++round) {
            const char *names[] = {"core items", "items", "relations"};
            for (int kind = 0; kind < 3; ++kind) {
                const long before = bench_figures::currentMemoryKb();
                const std::size_t inUseBefore = bytesInUse();
                resetPeak();
                qsizetype count = 0;
                bench_loop::runTask([&]() -> QCoro::Task<> {
                    // As the application's data replaces a collection: the old one goes once the
                    // new one is there.
                    if (kind == 0) {
                        coreItems = co_await client.fetchCoreItemsList();
                        count = coreItems.size();
                    } else if (kind == 1) {
                        items = co_await client.fetchItemsList(u"loc-bench"_s);
                        count = items.size();
                    } else {
                        relations = co_await client.fetchRelationsList(u"loc-bench"_s);
                        count = relations.size();
                    }
                }());
                const long peak = bench_figures::peakMemoryKb();
                lastHeld = bench_figures::currentMemoryKb();
                // Only the first round reads a collection with no older one still held.
                const double perEntity = round == 1 && count > 0
                    ? (double(bytesInUse()) - double(inUseBefore)) / double(count)
                    : 0.0;
                worstPeak = std::max(worstPeak, peak - before);
                worstOverhead = std::max(worstOverhead, peak - lastHeld);
                std::printf("round %d, %-10s: %7lld entities; above the memory before it: peak "
                            "%+7.1f MB (%.2f x), kept after it %+7.1f MB; reply beyond what is "
                            "kept %+6.1f MB (%.2f x); process %+7.1f MB above the base; "
                            "%.0f bytes allocated per entity\n",
                    round, names[kind], qlonglong(count), megabytes(peak - before),
                    megabytes(peak - before) / replyMb, megabytes(lastHeld - before),
                    megabytes(peak - lastHeld), megabytes(peak - lastHeld) / replyMb,
                    megabytes(lastHeld - base), perEntity);
            }
        }
    }
    // The entities are gone; what is left above the base is what the replies left behind.
    const long after = bench_figures::currentMemoryKb();
    std::printf("held with the last entities: %+.1f MB above the base\n", megabytes(lastHeld - base));
    std::printf("worst peak of a reply above the memory before it: %.1f MB = %.2f x the reply "
                "(goal: under 4 x, %.0f MB)\n",
        megabytes(worstPeak), megabytes(worstPeak) / replyMb, 4 * replyMb);
    std::printf("worst peak of a reply beyond the entities it leaves: %.1f MB = %.2f x the reply\n",
        megabytes(worstOverhead), megabytes(worstOverhead) / replyMb);
    std::printf("after, the entities let go: %+.1f MB above the base (goal: near the base, under "
                "%.0f MB = a quarter of a reply)\n",
        megabytes(after - base), replyMb / 4);
    // The allocator keeps small freed blocks for reuse; the client hands them back after its next
    // big reply. Handing them back now shows whether anything is still held.
    malloc_trim(0);
    std::printf("after, the allocator's free memory handed back: %+.1f MB above the base\n",
        megabytes(bench_figures::currentMemoryKb() - base));

    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 0;
}
