// The import screens at real-world scale, offscreen, over the real controllers and a temporary
// SQLite store: a workbook of 100,000 rows x 12 columns with ~2,000 distinct raw values in each
// entity column, against 10,000 locations and 10,000 items.
//
// Steps: the read of the workbook alone (the reader worker, as a baseline); the drop of the
// file on the files page as the drop plugin delivers it, the tap on its card and the column
// mapping showing the file's headers; the value-mapper page of the "From" column until it has
// painted once, and scrolled through every row a page at a time; one raw value's dropdown
// opened over the 10,000 candidates until it has painted. A 10 ms timer watches the event loop over the whole run and
// reports its longest gap with the step it fell in; the peak memory is the process's VmHWM.
// Prints the median and the worst of several rounds against the goals; never fails on them.
//
//   build/bin/import_screens [rows]

#include "common/bench_clock.h"
#include "common/bench_figures.h"
#include "common/bench_loop.h"
#include "common/import_workload.h"

#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <imported_files/file_list.h>
#include <imported_files/files_list_view.h>
#include <imported_files/imported_files_controller.h>
#include <orvane_engine/messenger.h>
#include <qor_core_support/completion.h>
#include <qor_inputs/searchable_dropdown.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <reader/excel_worker.h>
#include <reader/views/ingested_data_details_view.h>
#include <settings_screen/entry_mapper_view.h>
#include <settings_screen/header_values_list.h>
#include <settings_screen/settings_view.h>
#include <sqlite_access/sqlite_database.h>
#include <value_mappers/value_mapper_element.h>
#include <value_mappers/value_mapper_selector.h>
#include <view_framework/lazy_column.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kDropRounds = 3;
constexpr int kPageRounds = 5;
constexpr int kOpenRounds = 7;

constexpr double kDropGoalRatio = 1.5;
constexpr double kFirstFrameGoalMs = 200.0;
constexpr double kOpenGoalMs = 50.0;
constexpr double kGapGoalMs = 100.0;
constexpr double kPeakGoalMb = 400.0;

using import_workload::BenchAppData;
using import_workload::fillAppData;
using import_workload::writeWorkbook;

using bench_clock::msSince;

// A 10 ms tick over the whole run: the longest time between two ticks is the longest stretch
// the event loop could not turn, and the step it fell in names who held it.
class LoopProbe
{
public:
    LoopProbe()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(10);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            if (_last >= 0) {
                qint64 &ofStep = _longestByStep[QByteArray(_stepAtLast)];
                ofStep = std::max(ofStep, now - _last);
            }
            if (_last >= 0 && now - _last > _longest) {
                _longest = now - _last;
                // A gap that spans a change of step began in the earlier one.
                _longestStep = _stepAtLast == _step ? QByteArray(_step)
                                                    : QByteArray(_stepAtLast) + " / " + _step;
            }
            _last = now;
            _stepAtLast = _step;
        });
        _clock.start();
        _timer.start();
    }
    void setStep(const char *step) { _step = step; }
    [[nodiscard]] double longestMs() const { return double(_longest) / 1e6; }
    [[nodiscard]] const char *longestStep() const { return _longestStep.constData(); }
    /// The longest gap that began in each step, in ms.
    [[nodiscard]] std::map<QByteArray, double> longestByStep() const
    {
        std::map<QByteArray, double> gaps;
        for (const auto &[step, gap] : _longestByStep)
            gaps[step] = double(gap) / 1e6;
        return gaps;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = -1;
    qint64 _longest = 0;
    const char *_step = "set-up";
    const char *_stepAtLast = "set-up";
    QByteArray _longestStep = "none";
    std::map<QByteArray, qint64> _longestByStep;
};

// Notes the first paint of a widget (or of one of its children) once armed.
class PaintWatch final : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintWatch)

    void arm(std::function<QWidget *()> target)
    {
        _target = std::move(target);
        _painted = false;
    }
    [[nodiscard]] bool painted() const { return _painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_painted && _target && watched->isWidgetType()) {
            QWidget *target = _target();
            auto *widget = static_cast<QWidget *>(watched);
            if (target && (widget == target || target->isAncestorOf(widget)))
                _painted = true;
        }
        return false;
    }

private:
    std::function<QWidget *()> _target;
    bool _painted = false;
};

using bench_figures::Figures;
using bench_figures::figuresOf;
using bench_figures::peakMemoryKb;
using bench_loop::runTask;
using bench_loop::spinUntil;

const char *verdict(bool met)
{
    return met ? "met" : "missed";
}

void report(const char *what, const std::vector<double> &values, double goalMs)
{
    const Figures f = figuresOf(values);
    std::printf("%-44s median %9.1f ms  worst %9.1f ms  (goal <= %.0f ms: %s)\n", what, f.median,
        f.worst, goalMs, verdict(f.worst <= goalMs));
}

void reportPlain(const char *what, const std::vector<double> &values)
{
    const Figures f = figuresOf(values);
    std::printf("%-44s median %9.1f ms  worst %9.1f ms\n", what, f.median, f.worst);
}

double readAlone(const QString &path)
{
    bool answered = false;
    qsizetype cells = 0;
    ExcelWorker worker(
        [&](const ImportedValues &values) {
            cells = values.size();
            answered = true;
        },
        [&](const QString &reason) {
            std::fprintf(stderr, "read failed: %s\n", qPrintable(reason));
            answered = true;
        });
    runTask([](Completion ready) -> QCoro::Task<> { co_await ready.wait(); }(worker.ready()));
    QElapsedTimer timer;
    timer.start();
    worker.readCellValues(XFile {path});
    spinUntil([&answered] { return answered; });
    const double ms = msSince(timer);
    if (cells == 0)
        std::fprintf(stderr, "the reader gave no cells\n");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(import_workload::groups, std::atoi(argv[1])) : 100'000;

    QTemporaryDir folder;
    SqliteDatabase::setDatabasesPath(folder.filePath(u"databases"_s));
    const QString workbook = folder.filePath(u"orders.xlsx"_s);
    std::printf("writing %d rows x %lld columns ...\n", rows, qlonglong(import_workload::header().size()));
    if (!writeWorkbook(workbook, folder.path(), rows)) {
        std::fprintf(stderr, "could not write the workbook\n");
        return 1;
    }

    // The application's models, published above the pages as the application module does.
    auto appData = std::make_unique<BenchAppData>();
    fillAppData(*appData);
    auto mapper = std::make_unique<EntityFieldsValuesMapper>(appData.get(), u"en"_s);
    auto columns = std::make_unique<ColumnMappingsController>(*mapper);
    ColumnMappingsController *columnsPointer = columns.get();
    auto fields = std::make_unique<FieldsController>(
        [data = appData.get()]() -> AppDataModelInterface * { return data; },
        [columnsPointer] { return columnsPointer->columnMappings(); }, *mapper);
    Messenger messenger;

    auto host = std::make_unique<QWidget>();
    host->resize(1200, 900);
    Scope *scope = Scope::of(host.get());
    scope->publish<Messenger>(&messenger);
    scope->publish<AppDataModelInterface>(appData.get());
    scope->publish<ColumnMappingsController>(columns.get());
    scope->publish<FieldsController>(fields.get());
    RouteTable table;
    table.routes[u"/home"_s] = [](const QVariant &) { return std::make_unique<FilesListView>(); };
    table.routes[u"/settings"_s]
        = [](const QVariant &) { return std::make_unique<SettingsView>(); };
    table.routes[u"/ingested_data"_s]
        = [](const QVariant &) { return std::make_unique<QWidget>(); };
    auto *navigator = new Navigator(std::move(table), host.get());
    auto *layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    host->show();
    LoopProbe probe;
    PaintWatch paints;
    spinUntil([&] { return fields->storesAreReady() && !columns->isLoadingFromFile(); });

    // 1. The reader alone, as the baseline of the drop.
    probe.setStep("read alone");
    std::vector<double> reads;
    for (int round = 0; round < kDropRounds; ++round)
        reads.push_back(readAlone(workbook));

    // 2. The drop, the card, the tap, and the column mapping with the file's headers. Each round
    // drops a fresh copy of one name, so the file is read again, as a newer copy would be.
    std::vector<double> drops, toCard;
    for (int round = 0; round < kDropRounds; ++round) {
        probe.setStep("open the files page");
        navigator->pushNamedAndRemoveAll(u"/home"_s);
        auto *home = qobject_cast<FilesListView *>(navigator->currentPage());
        spinUntil([&] { return !home->controller()->isLoading() && !fields->isLoadingFromFile(); });
        const QString dir = folder.filePath(u"drop-"_s + QString::number(round));
        QDir().mkpath(dir);
        const QString path = dir + u"/orders.xlsx"_s;
        QFile::copy(workbook, path);

        probe.setStep("drop to column mapping");
        QElapsedTimer timer;
        timer.start();
        const QVariantList files {QVariantMap {{u"path"_s, path}, {u"name"_s, u"orders.xlsx"_s}}};
        messenger.send(ChannelSide::application, u"orvane/drop"_s,
            MethodCall {
                u"dropped"_s, QVariantMap {{u"x"_s, 10.0}, {u"y"_s, 10.0}, {u"files"_s, files}}});
        int index = -1;
        spinUntil([&] {
            const QList<ImportedFile> stored = home->controller()->files();
            for (int i = 0; i < stored.size(); ++i) {
                if (stored.at(i).path() == path && home->fileList()->rowCount() > i)
                    index = i;
            }
            return index >= 0;
        });
        toCard.push_back(msSince(timer));
        QTest::mouseClick(home->fileList()->row(index), Qt::LeftButton, {}, QPoint(5, 5));
        auto *settings = qobject_cast<SettingsView *>(navigator->currentPage());
        if (!settings) {
            std::fprintf(stderr, "the tap did not open the column mapping\n");
            return 1;
        }
        const bool shown = spinUntil([&] {
            return columns->source().filePath() == path && !columns->isLoadingFromFile()
                && columns->importedValues().size() == import_workload::header().size()
                && !settings->mapper()->showsFileSpinner();
        });
        paints.arm([settings] { return settings->mapper()->headerList(); });
        settings->mapper()->headerList()->viewport()->update();
        spinUntil([&] { return paints.painted(); }, 10s);
        drops.push_back(msSince(timer));
        if (!shown)
            std::fprintf(
                stderr, "the headers did not show: %s\n", qPrintable(columns->loadError()));
    }

    // The "From" column mapped to the sender, as a drop of its header would, and its values.
    probe.setStep("map the From column");
    spinUntil([&] { return !fields->isLoadingFromFile(); });
    columns->setActiveMapping(columns->getMapping(u"sender"_s, EntityTypes::transaction));
    runTask(columns->toggleActiveMapping(u"From"_s));
    MappedValuesController *values
        = fields->getValuesController(u"sender"_s, EntityTypes::transaction);
    probe.setStep("load the From values");
    QElapsedTimer loadTimer;
    loadTimer.start();
    spinUntil([&] { return !fields->isLoadingFromFile(); });
    values->reloadValues();
    spinUntil([&] { return !values->isImportingValues(); });
    const double loadMs = msSince(loadTimer);
    std::printf("values of \"From\": %lld raw values over %lld candidates (loaded in %.1f ms)\n",
        qlonglong(values->valueMappings().size()),
        qlonglong(mapper->getMap(u"sender"_s, EntityTypes::transaction).size()), loadMs);

    // 3. The value-mapper page: its first frame, a scroll through its rows, and dropdowns
    // opened on it.
    qsizetype widgetCount = 0;
    qsizetype rowCount = 0;
    qsizetype mostRows = 0;
    qsizetype mostWidgets = 0;
    std::vector<double> firstFrames, scrolls, opens, pops, deletes;
    for (int round = 0; round < kPageRounds; ++round) {
        probe.setStep("value-mapper page first frame");
        QElapsedTimer timer;
        timer.start();
        auto made = std::make_unique<IngestedDataDetailsView>(fields.get(), values);
        IngestedDataDetailsView *page = made.get();
        paints.arm([page] { return page; });
        navigator->push(std::move(made));
        spinUntil([&] { return paints.painted(); }, 30s);
        firstFrames.push_back(msSince(timer));
        LazyColumn *column = page->valuesColumn();
        if (round == 0) {
            widgetCount = page->findChildren<QWidget *>().size();
            rowCount = page->findChildren<ValueMapperElement *>().size();
        }

        // Rows exist only near the view: a scroll through every row, a page a turn as a held
        // key or a dragged bar would go, makes and drops them as they pass.
        probe.setStep("value-mapper page scrolled through");
        QElapsedTimer scrollTimer;
        scrollTimer.start();
        QScrollBar *bar = column->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            mostRows = std::max(mostRows, page->findChildren<ValueMapperElement *>().size());
            mostWidgets = std::max(mostWidgets, page->findChildren<QWidget *>().size());
        }
        scrolls.push_back(msSince(scrollTimer));
        bar->setValue(0);
        QCoreApplication::processEvents();

        probe.setStep("open one dropdown");
        for (int open = 0; open < kOpenRounds && round == 0; ++open) {
            const int index = open * (column->rowCount() - 1) / (kOpenRounds - 1);
            column->ensureVisible(index);
            QCoreApplication::processEvents();
            auto *element = qobject_cast<ValueMapperElement *>(column->rowWidget(index));
            ValueMapperSelector *selector = element ? element->selector() : nullptr;
            if (!selector)
                continue;
            paints.arm([selector] { return selector->dropdown()->popup(); });
            QElapsedTimer openTimer;
            openTimer.start();
            selector->openList();
            spinUntil([&] { return paints.painted(); }, 10s);
            opens.push_back(msSince(openTimer));
            selector->dropdown()->hidePopup();
            QCoreApplication::processEvents();
        }
        probe.setStep("close the value-mapper page");
        QElapsedTimer closeTimer;
        closeTimer.start();
        // The page is hidden at once and deleted in a later turn, as a tap on "back" has it.
        const QPointer<IngestedDataDetailsView> closing = page;
        navigator->pop();
        pops.push_back(msSince(closeTimer));
        // A few ticks of the probe between, then the deferred deletion that the application's
        // own loop would run (this loop runs outside exec(), where Qt holds deferred deletes).
        QElapsedTimer between;
        between.start();
        spinUntil([&between] { return between.elapsed() >= 30; });
        QElapsedTimer deleting;
        deleting.start();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        deletes.push_back(msSince(deleting));
        if (closing)
            std::fprintf(stderr, "the closed page was not deleted\n");
    }
    probe.setStep("done");
    QCoreApplication::processEvents();

    const long peakKb = peakMemoryKb();
    const Figures read = figuresOf(reads);
    const Figures drop = figuresOf(drops);
    std::printf("\n%d rows x %lld columns, %d + %d candidates; %d, %d and %d rounds\n", rows,
        qlonglong(import_workload::header().size()), import_workload::relations * import_workload::locationsPerRelation,
        import_workload::items, kDropRounds,
        kPageRounds, kOpenRounds);
    reportPlain("read alone (reader worker)", reads);
    reportPlain("drop to its card on the files page", toCard);
    std::printf("%-44s median %9.1f ms  worst %9.1f ms  (%.2f x / %.2f x the read; goal <= "
                "%.1f x: %s)\n",
        "drop to the column mapping's headers", drop.median, drop.worst, drop.median / read.median,
        drop.worst / read.median, kDropGoalRatio,
        verdict(drop.worst <= kDropGoalRatio * read.median));
    report("value-mapper page, first frame", firstFrames, kFirstFrameGoalMs);
    reportPlain("value-mapper page, scrolled through", scrolls);
    report("one raw value's dropdown open and painted", opens, kOpenGoalMs);
    std::printf("  each open, top to bottom of the page:");
    for (const double open : opens)
        std::printf(" %.1f", open);
    std::printf(" ms\n");
    report("value-mapper page back: hidden (one turn)", pops, kGapGoalMs);
    report("value-mapper page back: deleted (one turn)", deletes, kGapGoalMs);
    std::printf("%-44s %lld rows, %lld widgets (at most %lld rows, %lld widgets while "
                "scrolled through)\n",
        "value-mapper page holds", qlonglong(rowCount), qlonglong(widgetCount),
        qlonglong(mostRows), qlonglong(mostWidgets));
    std::printf("%-44s %9.1f ms in \"%s\"  (goal <= %.0f ms: %s)\n",
        "longest gap of the event loop", probe.longestMs(), probe.longestStep(), kGapGoalMs,
        verdict(probe.longestMs() <= kGapGoalMs));
    std::printf("longest gap begun in each step:\n");
    for (const auto &[step, gap] : probe.longestByStep())
        std::printf("  %-42s %9.1f ms\n", step.constData(), gap);
    std::printf("%-44s %9.1f MB  (goal <= %.0f MB: %s)\n", "peak memory (VmHWM)",
        double(peakKb) / 1024.0, kPeakGoalMb, verdict(double(peakKb) / 1024.0 <= kPeakGoalMb));

    // The pages go before the models they show, the models before the mapper they share.
    host.reset();
    columns->dispose();
    fields->dispose();
    return 0;
}
