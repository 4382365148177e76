// The import compared with the server at real-world scale, offscreen: the workbook of the
// import benchmarks (100,000 rows in 10,000 groups, 12 columns) with its columns and values
// mapped over a temporary SQLite store, and the local stand-in of the service seeded with
// 10,000 shipments, one at each group's date, type and location.
//
// Over the validation viewer's group list it measures: how many imports each screen of groups
// builds (they must be built only for the rows on screen), how many candidate queries are in
// flight at once (at most 4), the longest event-loop gap while the list is scrolled from top to
// bottom a page at a time, the time from a tap on a group to its comparison page painted with
// the server's shipment (the group's query included), and the peak memory (VmHWM). Prints the
// median and the worst against the goals; never fails on them.
//
// --trace prints each opened group's way (its query's start, reply and settling) and a lone
// query's time; --shared-client gives every import one client, to show what the client (and
// the connections) each import makes of its own costs.
//
//   build/bin/import_end_to_end [rows] [--trace] [--shared-client]

#include "common/bench_figures.h"
#include "common/bench_loop.h"
#include "common/import_workload.h"

#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <local_data/entity_field_maps_manager.h>
#include <local_data/mapping_sources_manager.h>
#include <local_service_test/local_service_process.h>
#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_transaction_client/transactions.h>
#include <reader/viewer/transactions_viewer_controller.h>
#include <sqlite_access/sqlite_database.h>

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kOpenRounds = 7;
constexpr qsizetype kRowsPerScreen = 12;

constexpr int kMaxQueriesGoal = 4;
constexpr double kGapGoalMs = 50.0;
constexpr double kOpenGoalMs = 300.0;
constexpr double kPeakGoalMb = 450.0;

using bench_figures::Figures;
using bench_figures::figuresOf;
using bench_figures::peakMemoryKb;
using bench_loop::runTask;
using bench_loop::spinUntil;
using import_workload::BenchAppData;

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

const char *verdict(bool met)
{
    return met ? "met" : "missed";
}

// A 5 ms tick over the measured steps: the longest time between two ticks is the longest
// stretch the event loop could not turn. It also samples the candidate queries in flight.
class LoopProbe
{
public:
    explicit LoopProbe(std::function<int()> inFlight)
        : _inFlight(std::move(inFlight))
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(5);
        QObject::connect(&_timer, &QTimer::timeout, [this] { tick(); });
        _clock.start();
        _timer.start();
    }
    /// Starts a new window of the gap measurement (the samples of queries go on).
    void restartWindow() { _last = -1, _longest = 0; }
    [[nodiscard]] double longestMs() const { return double(_longest) / 1e6; }
    [[nodiscard]] const std::vector<double> &inFlightSamples() const { return _samples; }
    /// A turn that the bench itself drives (processEvents) counts as a tick too.
    void tick()
    {
        const qint64 now = _clock.nsecsElapsed();
        if (_last >= 0)
            _longest = std::max(_longest, now - _last);
        _last = now;
        _samples.push_back(double(_inFlight()));
    }

private:
    std::function<int()> _inFlight;
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = -1;
    qint64 _longest = 0;
    std::vector<double> _samples;
};

// The column mapping a first import of the workbook leaves: every column to its field.
QCoro::Task<> storeColumnMapping(MappingSource source, QString number)
{
    MappingSourcesManager sources;
    EntityFieldMapsManager fieldMaps;
    co_await sources.initDataBase();
    co_await fieldMaps.initDataBase();
    co_await sources.persist(MappingSource::withChanges(source, {}, MappingSourceStates::mapped));
    const QList<std::pair<QString, EntityTypes>> fields = {{u"id"_s, EntityTypes::transaction},
        {u"date"_s, EntityTypes::transaction}, {u"sender"_s, EntityTypes::transaction},
        {u"receiver"_s, EntityTypes::transaction}, {u"content"_s, EntityTypes::transaction},
        {u"initialQuantity"_s, EntityTypes::itemContents}, {u"status"_s, EntityTypes::transaction},
        {u"type"_s, EntityTypes::transaction}, {u"condition"_s, EntityTypes::itemContents},
        {u"balance"_s, EntityTypes::itemContents}, {u"note"_s, EntityTypes::transaction},
        {u"number"_s, EntityTypes::transaction}};
    for (qsizetype c = 0; c < fields.size(); ++c) {
        co_await fieldMaps.persist(EntityFieldMap::createNew(
            import_workload::header().at(c), fields.at(c).second, fields.at(c).first, number));
    }
}

// The server's side of every group: its date, type and location, as its query names them.
struct Seed
{
    nlohmann::ordered_json dates = nlohmann::ordered_json::array();
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    nlohmann::ordered_json locations = nlohmann::ordered_json::array();
    int groupsWithoutQuery = 0;
};

Seed seedOfGroups(FieldsController &fields)
{
    Seed seed;
    for (qsizetype g = 0; g < fields.contentLength(); ++g) {
        const Transaction built = fields.buildTransaction(g);
        const bool inbound = built.type() == TransactionTypes::inboundShipment;
        const QString location
            = inbound ? built.receiver().location().id() : built.sender().location().id();
        if (location.isEmpty() || location.contains(u"new"_s) || built.date().isEmpty()) {
            ++seed.groupsWithoutQuery;
            continue;
        }
        seed.dates.push_back(Transaction::parseRequestDate(built.dateTime()).toStdString());
        seed.types.push_back(inbound ? "inbound" : "outbound");
        seed.locations.push_back(location.toStdString());
    }
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100'000;
    bool trace = false;
    bool sharedClient = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--trace")
            trace = true;
        else if (argument == "--shared-client")
            sharedClient = true;
        else
            rows = std::max(import_workload::groups, argument.toInt());
    }

    QTemporaryDir folder;
    SqliteDatabase::setDatabasesPath(folder.filePath(u"databases"_s));
    QorSharedPreferences::setStorageDirectory(folder.filePath(u"preferences"_s));
    const QString workbook = folder.filePath(u"orders.xlsx"_s);
    std::printf(
        "writing %d rows x %lld columns ...\n", rows, qlonglong(import_workload::header().size()));
    if (!import_workload::writeWorkbook(workbook, folder.path(), rows)) {
        std::fprintf(stderr, "could not write the workbook\n");
        return 1;
    }

    LocalServiceProcess service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(service.errorText()));
        return 1;
    }
    QorSharedPreferences().saveBaseEnv(service.baseAddress(), QString(), QorServers::localhost);
    // The stand-in takes the localhost environment's placeholder token as its first user's.
    const QString token = u"858"_s;

    // The column mapping as stored, the cells read and every field's values loaded.
    const QString number = u"bench-e2e"_s;
    const MappingSource source
        = MappingSource::createNew(u".xlsx"_s, u"Orders"_s, number, workbook);
    runTask(storeColumnMapping(source, number));
    BenchAppData appData;
    import_workload::fillAppData(appData);
    EntityFieldsValuesMapper mapper(&appData, u"en"_s);
    ColumnMappingsController columns(mapper);
    spinUntil([&columns] { return !columns.isLoadingFromFile(); });
    columns.setSource(MappingSource::withChanges(source, {}, MappingSourceStates::mapped));
    spinUntil([&columns] {
        if (columns.isLoadingFromFile() || columns.isLoadingFromDB())
            return false;
        return std::count_if(columns.columnMappings().begin(), columns.columnMappings().end(),
                   [](const ColumnMapping &mapping) { return mapping.isAssigned(); })
            == import_workload::header().size();
    });
    FieldsController fields(
        [&appData] { return &appData; }, [&columns] { return columns.columnMappings(); }, mapper);
    spinUntil([&fields] { return fields.storesAreReady(); });
    fields.setSource(source);
    QList<MappedValuesController *> controllers;
    for (const ColumnMapping &mapping : columns.columnMappings())
        controllers.append(fields.getValuesController(mapping.fieldName(), mapping.entityType()));
    spinUntil([&fields] { return !fields.isLoadingFromFile(); });
    for (MappedValuesController *controller : controllers)
        controller->reloadValues();
    spinUntil([&controllers] {
        return std::none_of(controllers.begin(), controllers.end(),
            [](MappedValuesController *controller) { return controller->isImportingValues(); });
    });
    const qsizetype groups = fields.contentLength();

    // One server shipment at each group's date, type and location.
    QElapsedTimer seeding;
    seeding.start();
    const Seed seed = seedOfGroups(fields);
    const qsizetype seeded
        = service
              .seedShipments(
                  {{"count", seed.dates.size()}, {"dates", seed.dates}, {"types", seed.types},
                      {"locations", seed.locations}, {"shipment", {{"number", "E2E"}}}})
              .size();
    std::printf("%lld groups; %lld shipments seeded (%d groups name no server location) in "
                "%.0f ms\n",
        qlonglong(groups), qlonglong(seeded), seed.groupsWithoutQuery, msSince(seeding));
    std::printf("first group's query: %s %s at %s\n", seed.dates.at(0).dump().c_str(),
        seed.types.at(0).dump().c_str(), seed.locations.at(0).dump().c_str());
    if (seeded == 0) {
        std::fprintf(stderr, "the stand-in refused the seed\n");
        return 1;
    }

    auto controller = std::make_unique<TransactionsViewerController>(
        [&columns] { return &columns; }, [&fields] { return &fields; }, token);
    if (sharedClient) {
        auto shared = std::make_shared<TransactionClient>(token);
        controller->setClientFactory([shared](qsizetype) { return shared; });
    }
    LoopProbe probe([&controller] { return controller->queryQueue().runningCount(); });

    runTask(controller->executeAction(u"generateTransactions"_s));
    const QList<DisplayContent> cells = controller->buildContentData();
    const ImportedTransaction::Translate translate = [](const QString &key) { return key; };

    // The rows on screen ask for their cells, as the list's delegate does when it paints them.
    const auto showScreen = [&](qsizetype first) {
        const qsizetype last = std::min(first + kRowsPerScreen, groups) - 1;
        controller->setVisibleGroups(first, last);
        for (qsizetype index = first; index <= last; ++index) {
            for (const DisplayContent &cell : cells)
                (void)controller->getElementFieldValue(index, cell.key(), translate);
        }
    };

    if (trace) {
        TransactionClient client(token);
        client.setLocationId(QString::fromStdString(seed.locations.at(3).get<std::string>()));
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer one;
            one.start();
            runTask([](TransactionClient *c, QString date) -> QCoro::Task<> {
                QorFilterData filter;
                const std::optional<DateTime> day = DateTime::tryParse(date);
                filter = QorFilterData::withUpdatedValues(filter, day, day,
                    {TransactionTypes::inboundShipment}, QorFilterUpdateArgs {50, std::nullopt});
                const auto page = co_await c->fetchPaginated(filter);
                std::printf("lone query: %lld items\n", qlonglong(page.items.size()));
            }(&client, QString::fromStdString(seed.dates.at(3).get<std::string>())));
            std::printf("lone query took %.1f ms\n", msSince(one));
        }
    }
    // 1. Opening groups nobody has looked at yet, spread over the list: the list jumps there,
    // its screen of groups asks for their imports, and the first row is tapped at once, so the
    // tapped group's query is part of the time.
    std::vector<double> opens;
    int openedWithMatch = 0;
    for (int round = 0; round < kOpenRounds; ++round) {
        const qsizetype index = 7 + qsizetype(round) * (groups - kRowsPerScreen) / kOpenRounds;
        QElapsedTimer timer;
        timer.start();
        showScreen(index);
        if (trace) {
            ImportedTransaction *tapped = controller->getImported(index);
            using States = ImportedTransaction::QueryStates;
            double running = -1, done = -1;
            const int runningAtTap = controller->queryQueue().runningCount();
            const int waitingAtTap = controller->queryQueue().waitingCount();
            spinUntil(
                [&] {
                    if (running < 0 && tapped->queryState() == States::running)
                        running = msSince(timer);
                    if (done < 0 && tapped->queryState() == States::done)
                        done = msSince(timer);
                    return tapped->candidatesSettled();
                },
                5s);
            std::printf("group %lld: %d running, %d waiting at the tap; its query running at %.1f, "
                        "reply at %.1f, settled at %.1f ms, %lld candidates\n",
                qlonglong(index), runningAtTap, waitingAtTap, running, done, msSince(timer),
                qlonglong(tapped->remoteTransactions().size()));
        }
        runTask(controller->showDetailPage(index));
        opens.push_back(msSince(timer));
        if (controller->activePage() == TransactionsViewerController::comparisonPage
            && controller->remoteMatch().isNotEmpty())
            ++openedWithMatch;
        runTask(controller->executeAction(u"matchTransactions"_s));
        runTask(controller->executeAction(u"generateTransactions"_s));
    }
    spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 30s);

    // 2. The group list scrolled from top to bottom, a screen a turn of the event loop.
    std::vector<double> builtPerScreen;
    std::vector<double> screenMs;
    QElapsedTimer scrollTimer;
    scrollTimer.start();
    probe.restartWindow();
    for (qsizetype first = 0; first < groups; first += kRowsPerScreen) {
        QElapsedTimer screen;
        screen.start();
        const std::size_t before = controller->importedTransactions().size();
        showScreen(first);
        builtPerScreen.push_back(double(controller->importedTransactions().size() - before));
        QCoreApplication::processEvents();
        screenMs.push_back(msSince(screen));
    }
    const double scrollMs = msSince(scrollTimer);
    const double scrollGapMs = probe.longestMs();
    spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 60s);

    std::printf("threads: %lld\n",
        qlonglong(QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()));
    const long peakKb = peakMemoryKb();
    const Figures built = figuresOf(builtPerScreen);
    const Figures open = figuresOf(opens);
    const Figures inFlight = figuresOf(probe.inFlightSamples());
    std::printf("\n%d rows, %lld groups, %lld server shipments\n", rows, qlonglong(groups),
        qlonglong(seeded));
    std::printf("%-46s median %6.1f  worst %6.1f  (%lld rows a screen; %lld imports in all)\n",
        "imports built per screen of groups", built.median, built.worst, qlonglong(kRowsPerScreen),
        qlonglong(controller->importedTransactions().size()));
    std::printf("%-46s median %6.1f  worst %6.1f  peak %d  (goal <= %d: %s)\n",
        "candidate queries in flight", inFlight.median, inFlight.worst,
        controller->queryQueue().peakRunningCount(), kMaxQueriesGoal,
        verdict(controller->queryQueue().peakRunningCount() <= kMaxQueriesGoal));
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (whole scroll %.0f ms)\n",
        "one screen of groups, built and its turn", figuresOf(screenMs).median,
        figuresOf(screenMs).worst, scrollMs);
    std::printf("%-46s %9.1f ms  (goal <= %.0f ms: %s)\n", "longest event-loop gap, scrolling",
        scrollGapMs, kGapGoalMs, verdict(scrollGapMs <= kGapGoalMs));
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (goal <= %.0f ms: %s; %d of %d with "
                "their match)\n",
        "tap to the comparison page, query included", open.median, open.worst, kOpenGoalMs,
        verdict(open.worst <= kOpenGoalMs), openedWithMatch, kOpenRounds);
    std::printf("%-46s %9.1f MB  (goal <= %.0f MB: %s)\n", "peak memory (VmHWM)",
        double(peakKb) / 1024.0, kPeakGoalMb, verdict(double(peakKb) / 1024.0 <= kPeakGoalMb));

    controller->dispose();
    controller.reset();
    columns.dispose();
    fields.dispose();
    return 0;
}
