// The import compared with the server at real-world scale, offscreen: the workbook of the
// import benchmarks (100,000 rows in 10,000 groups, 12 columns) with its columns and values
// mapped over a temporary SQLite store, and the local stand-in of the service seeded with
// 10,000 shipments, one at each group's date, type and location.
//
// Everything is measured through the screen: the validation viewer in a 1280x900 window under
// the models the application publishes, its group list painted by its delegate. Groups spread
// over the list are opened by a tap on their painted row, timed until the comparison page shows
// the server's shipment (the group's query included), with the longest event-loop gap of each
// open from the tap until the comparison is painted; then the list is scrolled from top to
// bottom a page of its scroll bar at a time, each page painted before the next, with the
// longest event-loop gap, the imports each page built and the candidate queries in flight (at
// most 4). Memory (VmRSS and VmHWM) is printed once the mapping has loaded, after the opens and
// after the scroll, so what the viewer adds shows. Prints the median and the worst against the
// goals; never fails on them.
//
// --trace prints each opened group's way (its query's start, reply and settling) and a lone
// query's time; --shared-client gives every import one client, to show what the client (and
// the connections) each import makes of its own costs; --no-scroll stops after the opens, for a
// profile of them alone.
//
//   build/bin/import_end_to_end [rows] [--trace] [--shared-client] [--no-scroll]

#include "common/bench_clock.h"
#include "common/bench_figures.h"
#include "common/bench_loop.h"
#include "common/import_workload.h"

#include <a_qor_package/package_page.h>
#include <a_qor_package/page_scroller.h>
#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <local_data/entity_field_maps_manager.h>
#include <local_data/mapping_sources_manager.h>
#include <local_service_test/local_service_process.h>
#include <qor_constants/qor_constants.h>
#include <qor_elements/page_content_row_view.h>
#include <qor_elements/qor_list_view.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_transaction_client/transactions.h>
#include <reader/viewer/mapped_transaction_list_page.h>
#include <reader/viewer/transaction_diff_viewer_page.h>
#include <reader/viewer/transactions_viewer.h>
#include <reader/viewer/transactions_viewer_controller.h>
#include <reader/views/ingestor_progress_element.h>
#include <reader/views/mapping_progress_page.h>
#include <settings/settings_controller.h>
#include <sqlite_access/sqlite_database.h>
#include <view_framework/animation.h>
#include <view_framework/navigator.h>
#include <view_framework/page_view.h>
#include <view_framework/scope.h>

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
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
// Groups opened on their candidate table: their query finds other groups' shipments too.
constexpr int kSharedRounds = 3;
// Groups opened on their one candidate while the server takes kSlowReplyMs over every reply, as
// a hosted service over the internet may: the tapped group's query is still out at the tap.
constexpr int kSlowRounds = 3;
constexpr int kSlowReplyMs = 300;
// How long after the tap an open is watched for pages built again: past the 1.0-1.16 s after
// which the user saw the comparison settle, and a second past the slide's end at least.
constexpr double kOpenWatchMs = 2000.0;
constexpr double kFirstFrameGoalMs = 100.0;
constexpr QSize kWindowSize(1280, 900);

constexpr int kMaxQueriesGoal = 4;
constexpr double kGapGoalMs = 50.0;
constexpr double kOpenGoalMs = 300.0;
constexpr double kPeakGoalMb = 450.0;

using bench_figures::currentMemoryKb;
using bench_figures::Figures;
using bench_figures::figuresOf;
using bench_figures::peakMemoryKb;
using bench_loop::runTask;
using bench_loop::spinUntil;
using import_workload::BenchAppData;

using bench_clock::msSince;

const char *verdict(bool met)
{
    return met ? "met" : "missed";
}

void printMemory(const char *stage)
{
    std::printf("memory %-40s VmRSS %7.1f MB  VmHWM %7.1f MB\n", stage,
        double(currentMemoryKb()) / 1024.0, double(peakMemoryKb()) / 1024.0);
}

// The imports built so far: the controller's own count where it keeps one (it lets go of
// imports scrolled away), else the imports it holds, which it then keeps for its life.
qsizetype importsBuilt(const TransactionsViewerController &controller)
{
    return [](const auto &c) -> qsizetype {
        if constexpr (requires { c.importsBuilt(); })
            return c.importsBuilt();
        else
            return qsizetype(c.importedTransactions().size());
    }(controller);
}

// Whether a paint reached a widget (or one inside it) since it was armed.
class PaintWatch final : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintWatch)

    void arm(QWidget *target)
    {
        _target = target;
        _painted = false;
    }
    [[nodiscard]] bool painted() const { return _painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_painted && _target && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == _target || _target->isAncestorOf(widget))
                _painted = true;
        }
        return false;
    }

private:
    QPointer<QWidget> _target;
    bool _painted = false;
};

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
    /// The ticks so far: what happened between two ticks happened in one stretch of the loop.
    [[nodiscard]] qint64 ticks() const { return _ticks; }
    /// A turn that the bench itself drives (processEvents) counts as a tick too.
    void tick()
    {
        const qint64 now = _clock.nsecsElapsed();
        if (_last >= 0)
            _longest = std::max(_longest, now - _last);
        _last = now;
        ++_ticks;
        _samples.push_back(double(_inFlight()));
    }

private:
    std::function<int()> _inFlight;
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = -1;
    qint64 _longest = 0;
    qint64 _ticks = 0;
    std::vector<double> _samples;
};

// What happened to each page of the viewer's paged view since the tap: its paints, and the
// widgets made or put under it (a page built, or built again, in place). Widgets made in one
// stretch of the event loop, between two ticks of the probe, are one rebuild.
class PageActivity final : public QObject
{
public:
    PageActivity(std::function<PageView *()> view, const LoopProbe &probe)
        : _view(std::move(view))
        , _probe(probe)
    {
        qApp->installEventFilter(this);
    }
    ~PageActivity() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PageActivity)

    struct Mark
    {
        int page = -1;
        double atMs = 0;
        qint64 tick = 0;
    };

    void start()
    {
        _clock.start();
        _paints.clear();
        _builds.clear();
        _lastMoveMs = -1;
        if (!_watched && _view()) {
            _watched = true;
            QObject::connect(_view(), &PageView::positionChanged, this,
                [this] { _lastMoveMs = _clock.isValid() ? msSince(_clock) : -1; });
        }
    }
    /// The last frame of the slide: the last change of the paged view's position.
    [[nodiscard]] double lastMove() const { return _lastMoveMs; }
    /// The first paint of `page` at or after `fromMs`; -1 when none came.
    [[nodiscard]] double firstPaint(int page, double fromMs = 0) const
    {
        for (const Mark &mark : _paints) {
            if (mark.page == page && mark.atMs >= fromMs)
                return mark.atMs;
        }
        return -1;
    }
    /// The first paint of any page but `page`; -1 when none came.
    [[nodiscard]] double firstPaintOtherThan(int page) const
    {
        for (const Mark &mark : _paints) {
            if (mark.page >= 0 && mark.page != page)
                return mark.atMs;
        }
        return -1;
    }
    /// The last widget made under `page`; -1 when none was.
    [[nodiscard]] double lastBuild(int page) const
    {
        double last = -1;
        for (const Mark &mark : _builds) {
            if (mark.page == page)
                last = mark.atMs;
        }
        return last;
    }
    /// The stretches of the loop after `fromMs` in which widgets were made under `page`.
    [[nodiscard]] int rebuildsAfter(int page, double fromMs) const
    {
        int count = 0;
        qint64 lastTick = -1;
        for (const Mark &mark : _builds) {
            if (mark.page != page || mark.atMs < fromMs || mark.tick == lastTick)
                continue;
            lastTick = mark.tick;
            ++count;
        }
        return count;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_clock.isValid() || !watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Paint) {
            if (const int page = pageOf(static_cast<QWidget *>(watched)); page >= 0)
                _paints.push_back({page, msSince(_clock), _probe.ticks()});
        } else if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child && child->isWidgetType()) {
                if (const int page = pageOf(static_cast<QWidget *>(child)); page >= 0)
                    _builds.push_back({page, msSince(_clock), _probe.ticks()});
            }
        }
        return false;
    }

private:
    [[nodiscard]] int pageOf(const QWidget *widget) const
    {
        const PageView *view = _view();
        if (!view)
            return -1;
        for (const QWidget *at = widget; at && at != view; at = at->parentWidget()) {
            for (int i = 0; i < view->count(); ++i) {
                if (view->page(i) == at)
                    return i;
            }
        }
        return -1;
    }

    std::function<PageView *()> _view;
    const LoopProbe &_probe;
    QElapsedTimer _clock;
    bool _watched = false;
    double _lastMoveMs = -1;
    std::vector<Mark> _paints;
    std::vector<Mark> _builds;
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
    // Each group's query as one text, empty for a group without one: groups that share one
    // find each other's shipments as candidates and open on the candidate table instead.
    std::vector<std::string> queries;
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
            seed.queries.emplace_back();
            continue;
        }
        const std::string date = Transaction::parseRequestDate(built.dateTime()).toStdString();
        seed.dates.push_back(date);
        seed.types.push_back(inbound ? "inbound" : "outbound");
        seed.locations.push_back(location.toStdString());
        seed.queries.push_back(date + (inbound ? " in " : " out ") + location.toStdString());
    }
    return seed;
}

// The first group from `from` on whose query no other group shares, so that it finds exactly
// its own shipment and a tap opens it on the comparison; -1 when there is none.
int groupWithItsOwnMatch(const Seed &seed, int from)
{
    std::map<std::string, int> uses;
    for (const std::string &query : seed.queries)
        ++uses[query];
    for (int g = std::max(0, from); g < int(seed.queries.size()); ++g) {
        if (!seed.queries[size_t(g)].empty() && uses[seed.queries[size_t(g)]] == 1)
            return g;
    }
    return -1;
}

// The first group from `from` whose query another group shares, so that it finds more than its
// own shipment and a tap opens it on the candidate table; -1 when there is none.
int groupSharingItsQuery(const Seed &seed, int from)
{
    std::map<std::string, int> uses;
    for (const std::string &query : seed.queries)
        ++uses[query];
    for (int g = std::max(0, from); g < int(seed.queries.size()); ++g) {
        if (!seed.queries[size_t(g)].empty() && uses[seed.queries[size_t(g)]] > 1)
            return g;
    }
    return -1;
}

// One figure's least, median and largest beside its goal.
void printSpread(const char *what, std::vector<double> values, double goal, const char *unit,
    const char *note = "")
{
    const bench_figures::Spread spread = bench_figures::spreadOf(std::move(values));
    std::printf("%-52s min %7.1f  median %7.1f  max %7.1f %-2s (n=%d; goal <= %.0f %s: %s)%s\n",
        what, spread.min, spread.median, spread.max, unit, spread.count, goal, unit,
        spread.count > 0 && spread.max <= goal ? "met" : "missed", note);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each line as it comes, so a run that is stopped still shows how far it got.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    int rows = 100'000;
    bool trace = false;
    bool sharedClient = false;
    bool scroll = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--trace")
            trace = true;
        else if (argument == "--shared-client")
            sharedClient = true;
        else if (argument == "--no-scroll")
            scroll = false;
        else
            rows = std::max(import_workload::groups, argument.toInt());
    }

    QTemporaryDir folder;
    SqliteDatabase::setDatabasesPath(folder.filePath(u"databases"_s));
    QorSharedPreferences::setStorageDirectory(folder.filePath(u"preferences"_s));
    LocalizedLanguageModel::setApplicationSupportDirectory(folder.filePath(u"support"_s));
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
    {
        std::map<std::string, int> uses;
        for (const std::string &query : seed.queries)
            ++uses[query];
        const auto alone = std::count_if(seed.queries.begin(), seed.queries.end(),
            [&uses](const std::string &query) { return !query.empty() && uses[query] == 1; });
        std::printf("%lld groups find their own shipment alone; the others share their date, "
                    "type and location with another group\n",
            qlonglong(alone));
    }
    std::printf("first group's query: %s %s at %s\n", seed.dates.at(0).dump().c_str(),
        seed.types.at(0).dump().c_str(), seed.locations.at(0).dump().c_str());
    if (seeded == 0) {
        std::fprintf(stderr, "the stand-in refused the seed\n");
        return 1;
    }

    printMemory("mapping loaded, before the viewer");

    auto owned = std::make_unique<TransactionsViewerController>(
        [&columns] { return &columns; }, [&fields] { return &fields; }, token);
    if (sharedClient) {
        auto shared = std::make_shared<TransactionClient>(token);
        owned->setClientFactory([shared](qsizetype) { return shared; });
    }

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

    // The window as the application hosts the viewer: the models its pages look up above it.
    SettingsController settings;
    std::unique_ptr<LocalizedLanguageModel> language = settings.buildLanguageModel();
    auto window = std::make_unique<QWidget>();
    Scope *scope = Scope::of(window.get());
    scope->publish<AppSettingsModelInterface>(&settings);
    scope->publish<LanguageModel>(language.get());
    scope->publish<AppDataModelInterface>(&appData);
    scope->publish<ColumnMappingsController>(&columns);
    scope->publish<FieldsController>(&fields);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Under a navigator, as in the application: a tap on a field's progress row pushes the
    // page of its values.
    auto *navigator = new Navigator({}, window.get());
    layout->addWidget(navigator);
    auto host = std::make_unique<QWidget>();
    auto *hostLayout = new QVBoxLayout(host.get());
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto *viewer = new TransactionsViewer(std::move(owned), {}, host.get());
    hostLayout->addWidget(viewer);
    navigator->push(std::move(host));
    TransactionsViewerController *controller = viewer->controller();
    window->resize(kWindowSize);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    LoopProbe probe([controller] { return controller->queryQueue().runningCount(); });
    PaintWatch paints;
    PageActivity pages([viewer] { return viewer->packagePage()->pageView(); }, probe);

    const auto settledOn = [controller](int page) {
        return controller->activePage() == page && controller->pageScroller()->page() == page
            && !controller->animationIsRunning();
    };
    // Back on the list, it scrolls to the group opened last; the bench's own scrolling starts
    // once that has ended, as a user's would.
    const auto toGroups = [&] {
        runTask(controller->executeAction(u"generateTransactions"_s));
        if (!spinUntil([&] { return settledOn(TransactionsViewerController::groupsPage); }, 5s))
            return false;
        QElapsedTimer quiet;
        quiet.start();
        return spinUntil(
            [&] {
                if (controller->listScroller()->isAnimating())
                    quiet.restart();
                return quiet.elapsed() >= 2 * expandDurationMs;
            },
            5s);
    };
    if (!toGroups()) {
        std::fprintf(stderr, "the group list did not settle in view\n");
        return 1;
    }
    // The paged view builds its pages anew as their number changes: the list is looked up
    // again after every way back to it.
    const auto groupList = [viewer]() -> PageContentRowView * {
        auto *page = qobject_cast<MappedTransactionListPage *>(
            viewer->packagePage()->pageView()->page(TransactionsViewerController::groupsPage));
        return page && page->listView() ? page->listView()->listView() : nullptr;
    };
    PageContentRowView *list = groupList();
    if (!list || list->model()->rowCount() != groups) {
        std::fprintf(stderr, "the group list shows %d rows of %lld\n",
            list ? list->model()->rowCount() : -1, qlonglong(groups));
        return 1;
    }
    // Each scroll lands with its screen painted, as the user would see it.
    const auto paintRows = [&] {
        paints.arm(list->viewport());
        return spinUntil([&] { return paints.painted(); }, 5s);
    };
    const auto rowsOnScreen = [&list] {
        const QModelIndex top = list->indexAt(QPoint(0, 0));
        const QModelIndex bottom = list->indexAt(QPoint(0, list->viewport()->height() - 1));
        return top.isValid() && bottom.isValid() ? bottom.row() - top.row() + 1 : 0;
    };
    paintRows();
    std::printf("group list: %d rows on a screen of %d px, scroll bar 0..%d, page step %d\n",
        rowsOnScreen(), list->viewport()->height(), list->verticalScrollBar()->maximum(),
        list->verticalScrollBar()->pageStep());

    // 1. Opening groups nobody has looked at yet, spread over the list: the list jumps there
    // and paints, its screen of groups asks for their imports, and the top row is tapped at
    // once, so the tapped group's query is part of the time.
    std::vector<double> opensLoaded;
    std::vector<double> opensFromTap;
    std::vector<double> opensFromJump;
    std::vector<double> opensSettled;
    std::vector<double> openGaps;
    std::vector<double> jumps;
    int openedWithMatch = 0;
    // Per kind of open (0: on its one candidate, 1: on several): the first frame of the page
    // it ends on and of the slide, the last widget built there, the pages built again after
    // the slide's end, the slide's end and the longest gap from the tap to the watch's end.
    struct OpenFigures
    {
        std::vector<double> firstFrame, slideFrame, lastBuild, rebuildsAfterSlide, settled, gap;
    };
    std::array<OpenFigures, 3> openKinds;
    for (int round = 0; round < kOpenRounds + kSharedRounds + kSlowRounds; ++round) {
        const bool single = round < kOpenRounds;
        const bool shared = !single && round < kOpenRounds + kSharedRounds;
        const int kindIndex = single ? 0 : shared ? 1 : 2;
        const int index = single
            ? groupWithItsOwnMatch(seed, 7 + int(qsizetype(round) * (groups - 20) / kOpenRounds))
            : shared ? groupSharingItsQuery(
                  seed, 7 + int(qsizetype(round - kOpenRounds) * (groups - 20) / kSharedRounds))
                     : groupWithItsOwnMatch(seed,
                         500
                             + int(qsizetype(round - kOpenRounds - kSharedRounds) * (groups - 1000)
                                 / kSlowRounds));
        if (index < 0)
            continue;
        // Every reply held back from the jump on, so the tapped group's query is still out.
        if (kindIndex == 2)
            service.setNextFailure({{"delayMs", kSlowReplyMs}, {"count", 100000}});
        QElapsedTimer fromJump;
        fromJump.start();
        list->scrollTo(list->model()->index(index, 0), QAbstractItemView::PositionAtTop);
        paintRows();
        if (single)
            jumps.push_back(msSince(fromJump));
        const QRect card = list->visualRect(list->model()->index(index, 0));
        QElapsedTimer fromTap;
        fromTap.start();
        pages.start();
        ImportedTransaction *tapped = controller->findImported(index);
        using States = ImportedTransaction::QueryStates;
        const int runningAtTap = controller->queryQueue().runningCount();
        const int waitingAtTap = controller->queryQueue().waitingCount();
        const bool queryingAtTap = tapped && tapped->queryState() == States::running;
        // The middle of the card: its header's refresh sits at the right end of its top.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, card.center());

        TransactionDiffViewerPage *comparison = nullptr;
        // The way to the page, for --trace: the group's query, the move to the page, the page
        // built, in view, and its shipment loaded.
        double queryRunning = -1, queryDone = -1, settledAt = -1, moved = -1, built = -1,
               visible = -1, modelHasMatch = -1, modelIdle = -1;
        probe.restartWindow();
        const auto mark = [&fromTap](double &at, bool reached) {
            if (at < 0 && reached)
                at = msSince(fromTap);
        };
        const auto comparisonShown = [&] {
            if (ImportedTransaction *import = controller->findImported(index)) {
                mark(queryRunning, import->queryState() == States::running);
                mark(queryDone, import->queryState() == States::done);
                mark(settledAt, import->candidatesSettled());
            }
            // The controller's page moves with the slide: it reads the comparison page only at
            // the slide's end, while the page is built, loaded and painted within it.
            mark(moved, controller->activePage() == TransactionsViewerController::comparisonPage);
            if (controller->remoteMatch().isEmpty() || controller->activeIndex() != index)
                return false;
            comparison
                = qobject_cast<TransactionDiffViewerPage *>(viewer->packagePage()->pageView()->page(
                    TransactionsViewerController::comparisonPage));
            mark(built, comparison != nullptr);
            if (!comparison || !comparison->isVisible())
                return false;
            mark(visible, true);
            const qor_shipments::ShipmentDetailModel *model = comparison->detailModel();
            mark(modelHasMatch,
                model && model->transaction().id() == controller->remoteMatch().id());
            mark(modelIdle, model && !model->callInProgress());
            return model && !model->callInProgress()
                && model->transaction().id() == controller->remoteMatch().id();
        };
        const auto onOtherPage = [&] {
            return controller->activePage() == TransactionsViewerController::candidatesPage
                && settledOn(TransactionsViewerController::candidatesPage);
        };
        spinUntil([&] { return comparisonShown() || onOtherPage(); }, 10s);
        const bool shown = comparisonShown();
        if (controller->activeIndex() != index) {
            std::printf("the tap on group %d opened group %lld\n", index,
                qlonglong(controller->activeIndex()));
        }
        if (shown) {
            paints.arm(comparison);
            spinUntil([&] { return paints.painted(); }, 5s);
            if (single)
                ++openedWithMatch;
        }
        if (shown && single)
            opensLoaded.push_back(modelHasMatch);
        const double openGapMs = probe.longestMs();
        if (single) {
            opensFromTap.push_back(msSince(fromTap));
            openGaps.push_back(openGapMs);
            opensFromJump.push_back(msSince(fromJump));
        }
        spinUntil(
            [&] {
                mark(moved,
                    controller->activePage() == TransactionsViewerController::comparisonPage);
                return settledOn(controller->activePage());
            },
            5s);
        const double slideEndMs = msSince(fromTap);
        if (single)
            opensSettled.push_back(slideEndMs);
        // The page it ended on is watched on: what it builds again after the slide's end.
        spinUntil(
            [&] { return msSince(fromTap) >= std::max(kOpenWatchMs, slideEndMs + 1000); }, 10s);
        {
            const int landed = controller->activePage();
            OpenFigures &kind = openKinds[size_t(kindIndex)];
            kind.firstFrame.push_back(pages.firstPaint(landed));
            kind.slideFrame.push_back(
                pages.firstPaintOtherThan(TransactionsViewerController::groupsPage));
            kind.lastBuild.push_back(pages.lastBuild(landed));
            kind.rebuildsAfterSlide.push_back(
                pages.rebuildsAfter(landed, pages.lastMove() >= 0 ? pages.lastMove() : slideEndMs));
            kind.settled.push_back(slideEndMs);
            kind.gap.push_back(probe.longestMs());
            if (trace) {
                std::printf("group %d (%s): ended on page %d; its first frame at %.1f ms, the "
                            "slide's at %.1f ms, its last widget built at %.1f ms, %d rebuilds "
                            "after the slide ended at %.1f ms; longest gap to %.0f ms: %.1f ms\n",
                    index,
                    single       ? "one candidate"
                        : shared ? "several candidates"
                                 : "one candidate, slow server",
                    landed, kind.firstFrame.back(), kind.slideFrame.back(), kind.lastBuild.back(),
                    int(kind.rebuildsAfterSlide.back()), slideEndMs, msSince(fromTap),
                    kind.gap.back());
            }
        }
        if (trace) {
            std::printf("group %d: %s; at the tap %d running, %d waiting, its own %s; its query "
                        "running at %.1f, done at %.1f, settled at %.1f; page built at %.1f, in "
                        "view at %.1f, shown at %.1f ms, the controller on it at %.1f, slide "
                        "ended at "
                        "%.1f ms; longest loop gap %.1f ms; %lld candidates\n",
                index, shown ? "comparison" : "no comparison", runningAtTap, waitingAtTap,
                tapped ? (queryingAtTap ? "running" : "not running") : "not built", queryRunning,
                queryDone, settledAt, built, visible, opensFromTap.back(), moved,
                opensSettled.back(), openGapMs,
                qlonglong(tapped ? tapped->remoteTransactions().size() : -1));
            QElapsedTimer lookup;
            lookup.start();
            runTask([](FieldsController *f, qsizetype g) -> QCoro::Task<> {
                (void)co_await f->getMappingProgress(g);
            }(&fields, index));
            std::printf("  its progress looked up alone: %.1f ms; the comparison's model held the "
                        "match at %.1f ms, its call ended at %.1f ms\n",
                msSince(lookup), modelHasMatch, modelIdle);
            if (shown) {
                // What the comparison's load of the match by its id costs on a client of its own.
                TransactionClient client(token);
                client.setLocationId(controller->remoteMatch().sender().location().id());
                QElapsedTimer fetch;
                fetch.start();
                runTask([](TransactionClient *c, QString id) -> QCoro::Task<> {
                    (void)co_await c->fetch(id);
                }(&client, controller->remoteMatch().id()));
                std::printf("  its match fetched alone by its id: %.1f ms; it %s a reload\n",
                    msSince(fetch), controller->remoteMatch().needsReload() ? "needs" : "needs no");
            }
        }
        if (kindIndex == 2)
            service.clearFailure();
        runTask(controller->executeAction(u"matchTransactions"_s));
        if (!toGroups() || !(list = groupList())) {
            std::fprintf(stderr, "the group list did not settle in view after group %d\n", index);
            return 1;
        }
    }
    spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 30s);
    printMemory("after the opens");

    // 2. A tap on a field's progress row on the ingested-data page, which pushes the page of
    // the field's values: to its first frame, and the longest gap until a second after it.
    std::vector<double> mappingFrames;
    std::vector<double> mappingGaps;
    {
        runTask(controller->executeAction(u"mapFields"_s));
        spinUntil([&] { return settledOn(TransactionsViewerController::mappingPage); }, 5s);
        auto *progress = qobject_cast<MappingProgressPage *>(
            viewer->packagePage()->pageView()->page(TransactionsViewerController::mappingPage));
        const QList<IngestorProgressElement *> rows
            = progress ? progress->rows() : QList<IngestorProgressElement *> {};
        std::vector<IngestorProgressElement *> tappable;
        for (IngestorProgressElement *row : rows) {
            if (row->entityType() == EntityTypes::transaction
                && (row->fieldName() == u"sender"_s || row->fieldName() == u"receiver"_s
                    || row->fieldName() == u"status"_s))
                tappable.push_back(row);
        }
        for (IngestorProgressElement *row : tappable) {
            QElapsedTimer fromTap;
            fromTap.start();
            probe.restartWindow();
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            if (navigator->pageCount() < 2) {
                std::printf("the tap on the %s row opened nothing\n", qPrintable(row->fieldName()));
                continue;
            }
            paints.arm(navigator->currentPage());
            spinUntil([&] { return paints.painted(); }, 5s);
            const double frame = msSince(fromTap);
            spinUntil([&] { return msSince(fromTap) >= frame + 1000; }, 5s);
            mappingFrames.push_back(frame);
            mappingGaps.push_back(probe.longestMs());
            if (trace) {
                std::printf("%s values page: first frame at %.1f ms; longest gap %.1f ms\n",
                    qPrintable(row->fieldName()), frame, mappingGaps.back());
            }
            navigator->pop();
            spinUntil([&] { return navigator->pageCount() == 1; }, 5s);
            QTest::qWait(2 * expandDurationMs);
        }
        if (!toGroups() || !(list = groupList())) {
            std::fprintf(stderr, "the group list did not settle in view after the mapping\n");
            return 1;
        }
    }

    // 3. The group list's scroll bar dragged from the top to its end in a few moves, each
    // painted, and the longest gap until a second and a half after the last.
    std::vector<double> dragGaps;
    for (int round = 0; round < 3; ++round) {
        QScrollBar *dragged = list->verticalScrollBar();
        dragged->setValue(0);
        paintRows();
        spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 30s);
        probe.restartWindow();
        constexpr int moves = 8;
        for (int move = 1; move <= moves; ++move) {
            dragged->setValue(int(qint64(dragged->maximum()) * move / moves));
            paintRows();
        }
        QElapsedTimer afterDrag;
        afterDrag.start();
        spinUntil([&] { return afterDrag.elapsed() >= 1500; }, 5s);
        dragGaps.push_back(probe.longestMs());
        if (trace)
            std::printf("drag %d to the end: longest gap %.1f ms\n", round, dragGaps.back());
        spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 30s);
    }

    // 4. The group list scrolled from top to bottom, a page of its scroll bar at a time, each
    // page painted before the next.
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    paintRows();
    spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 30s);
    std::vector<double> builtPerScreen;
    std::vector<double> screenMs;
    QElapsedTimer scrollTimer;
    scrollTimer.start();
    probe.restartWindow();
    int screens = 0;
    bool stalled = false;
    // Rows that no page showed: a page step past rows whose measured height moved them.
    int skippedRows = 0;
    int lastBottom = list->indexAt(QPoint(0, list->viewport()->height() - 1)).row();
    while (scroll && bar->value() < bar->maximum()) {
        QElapsedTimer screen;
        screen.start();
        const qsizetype before = importsBuilt(*controller);
        const int aimed = bar->value() + bar->pageStep();
        bar->setValue(aimed);
        const int set = bar->value();
        if (!paintRows()) {
            stalled = true;
            break;
        }
        probe.tick();
        builtPerScreen.push_back(double(importsBuilt(*controller) - before));
        screenMs.push_back(msSince(screen));
        const int top = list->indexAt(QPoint(0, 0)).row();
        const int bottom = list->indexAt(QPoint(0, list->viewport()->height() - 1)).row();
        if (top > lastBottom + 1)
            skippedRows += top - lastBottom - 1;
        if (trace && screens < 12) {
            std::printf("page %d: scroll bar aimed at %d, set to %d, %d once painted, of %d; "
                        "rows %d to %d\n",
                screens, aimed, set, bar->value(), bar->maximum(), top, bottom);
        }
        lastBottom = std::max(lastBottom, bottom);
        ++screens;
    }
    const double scrollMs = msSince(scrollTimer);
    const double scrollGapMs = probe.longestMs();
    const int bottomRow = list->indexAt(QPoint(0, list->viewport()->height() - 1)).row();
    spinUntil([&] { return controller->queryQueue().runningCount() == 0; }, 60s);
    printMemory("after the scroll");

    std::printf("threads: %lld\n",
        qlonglong(QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()));
    const long peakKb = peakMemoryKb();
    const Figures built = figuresOf(builtPerScreen);
    const Figures inFlight = figuresOf(probe.inFlightSamples());
    const Figures tap = figuresOf(opensFromTap);
    const Figures loaded = figuresOf(opensLoaded);
    const Figures jumpAndTap = figuresOf(opensFromJump);
    const Figures settledFigures = figuresOf(opensSettled);
    const Figures jump = figuresOf(jumps);
    const Figures openGap = figuresOf(openGaps);
    const Figures screenFigures = figuresOf(screenMs);
    std::printf("\n%d rows, %lld groups, %lld server shipments; the viewer in a %dx%d window\n",
        rows, qlonglong(groups), qlonglong(seeded), kWindowSize.width(), kWindowSize.height());
    std::printf("%-46s median %6.1f  worst %6.1f  (%d rows a screen; %lld imports built in all, "
                "%lld held)\n",
        "imports built per painted page of groups", built.median, built.worst, rowsOnScreen(),
        qlonglong(importsBuilt(*controller)), qlonglong(controller->importedTransactions().size()));
    std::printf("%-46s median %6.1f  worst %6.1f  peak %d  (goal <= %d: %s)\n",
        "candidate queries in flight", inFlight.median, inFlight.worst,
        controller->queryQueue().peakRunningCount(), kMaxQueriesGoal,
        verdict(controller->queryQueue().peakRunningCount() <= kMaxQueriesGoal));
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (%d pages to row %d%s, whole scroll "
                "%.0f ms)\n",
        "one page scrolled and painted", screenFigures.median, screenFigures.worst, screens,
        bottomRow, stalled ? ", stalled: a page was not painted" : "", scrollMs);
    std::printf("%-46s %9d  (of %lld)\n", "rows no page showed", skippedRows, qlonglong(groups));
    std::printf("%-46s %9.1f ms  (goal <= %.0f ms: %s)\n", "longest event-loop gap, scrolling",
        scrollGapMs, kGapGoalMs, verdict(scrollGapMs <= kGapGoalMs));
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (goal <= %.0f ms: %s; tap to the "
                "comparison painted)\n",
        "longest event-loop gap, opening a group", openGap.median, openGap.worst, kGapGoalMs,
        verdict(!openGaps.empty() && openGap.worst <= kGapGoalMs));
    std::printf("%-46s median %6.1f ms  worst %6.1f ms\n", "jump of the list to a group, painted",
        jump.median, jump.worst);
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (built beside the group, before the "
                "slide shows it)\n",
        "tap to the comparison holding the shipment", loaded.median, loaded.worst);
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (goal <= %.0f ms: %s; %d of %d with "
                "their match)\n",
        "tap to the comparison painted, query included", tap.median, tap.worst, kOpenGoalMs,
        verdict(tap.worst <= kOpenGoalMs && openedWithMatch == int(opensFromTap.size())),
        openedWithMatch, int(opensFromTap.size()));
    std::printf("%-46s median %6.1f ms  worst %6.1f ms\n", "jump and tap to the comparison page",
        jumpAndTap.median, jumpAndTap.worst);
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (the slide lasts %d ms)\n",
        "tap to the page settled, slide included", settledFigures.median, settledFigures.worst,
        pageDurationMs);

    // Opening a group, page by page: the figures the user meets, each beside its goal.
    std::printf("\nopening a group, from the tap (min / median / max over the opens):\n");
    for (int kind = 0; kind < 3; ++kind) {
        const OpenFigures &f = openKinds[size_t(kind)];
        const char *name = kind == 0 ? "one candidate, to the comparison"
            : kind == 1              ? "several candidates, to the table"
                                     : "one candidate, every reply 300 ms late";
        std::printf("%s:\n", name);
        printSpread("  first frame of the page it ends on", f.firstFrame, kFirstFrameGoalMs, "ms");
        printSpread(
            "  first frame of the slide (any other page)", f.slideFrame, kFirstFrameGoalMs, "ms");
        printSpread(
            "  rebuilds of that page after the slide's last frame", f.rebuildsAfterSlide, 0, "");
        printSpread("  last widget built on that page", f.lastBuild, pageDurationMs, "ms",
            "  (goal: within the slide)");
        printSpread("  slide's end (the page settled)", f.settled, pageDurationMs + 100, "ms",
            "  (the slide lasts 500 ms)");
        printSpread("  longest event-loop gap, tap to the watch's end", f.gap, kGapGoalMs, "ms");
    }
    std::printf("elsewhere:\n");
    printSpread("  mapping row tap to its values page's first frame", mappingFrames,
        kFirstFrameGoalMs, "ms");
    printSpread("  longest gap, mapping row tap to a second after", mappingGaps, kGapGoalMs, "ms");
    printSpread("  longest gap, groups list dragged to its end", dragGaps, kGapGoalMs, "ms",
        "  (to 1.5 s after)");
    std::printf("%-46s %9.1f MB  (goal <= %.0f MB: %s)\n", "peak memory (VmHWM)",
        double(peakKb) / 1024.0, kPeakGoalMb, verdict(double(peakKb) / 1024.0 <= kPeakGoalMb));

    // The viewer disposes its controller as it goes, before the controllers it reads.
    window.reset();
    language.reset();
    columns.dispose();
    fields.dispose();
    return 0;
}
