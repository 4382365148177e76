// Runs the whole import headless at real-world scale and prints what it costs: a workbook of
// 100,000 rows in 10,000 groups with 12 columns and ~2,000 distinct values per entity column,
// against 10,000 locations and 10,000 items. Stages: the read alone (the reader worker, as a
// baseline), opening the file as the file list does (restoring a stored column mapping while
// the cells are read and indexed for the value mapping, the two sharing one read), loading
// every field's value mapping (distinct values, stored choices, prefill), building every
// group's transaction, and prefilling 5,000 distinct values on their own. Per
// stage it prints the longest stretch the event loop was blocked, the interface thread's CPU
// time and the peak memory so far; the event loop waits for events as the application's does,
// so the workers get the cores it does not use.
//
// Without an argument it then runs the same at the format's full row range, 1,048,575 rows below
// the header, in a process of its own, and prints how the pipeline's time grew with the rows;
// at that size no goal is set on the ratio or the memory, which are printed.
//
//   build/bin/import_pipeline [rows]

#include "common/bench_loop.h"
#include "common/import_workload.h"

#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/imported_cells.h>
#include <import/mapped_values_controller.h>
#include <import/turn_budget.h>
#include <local_data/entity_field_maps_manager.h>
#include <local_data/entity_value_maps_manager.h>
#include <local_data/mapping_sources_manager.h>
#include <qor_core_support/completion.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <reader/excel_worker.h>
#include <sqlite_access/sqlite_database.h>

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kPrefillValues = 5'000;

using import_workload::BenchAppData;
using import_workload::fillAppData;
using import_workload::writeWorkbook;

// Watches the event loop: the longest time between two turns while it runs.
class LoopWatch
{
public:
    LoopWatch()
    {
        // A 1 ms tick measures the gaps finely enough without spinning the loop.
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            if (_last >= 0)
                _longest = std::max(_longest, now - _last);
            _last = now;
        });
        _clock.start();
        _timer.start();
    }
    void restart()
    {
        _last = -1;
        _longest = 0;
    }
    [[nodiscard]] double longestMs() const { return double(_longest) / 1e6; }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = -1;
    qint64 _longest = 0;
};

using bench_loop::runTask;
using bench_loop::spinUntil;

// Builds every group's transaction as the screens do: as many as one turn's budget allows,
// shared with every other cooperative loop of the import.
QCoro::Task<> buildEveryTransaction(FieldsController *fields, qsizetype *built, qsizetype *lines)
{
    const qsizetype groups = fields->contentLength();
    while (*built < groups) {
        if (TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            continue;
        }
        *lines += fields->buildTransaction((*built)++).content().size();
    }
}

struct Stage
{
    const char *name;
    double ms;
    double longestBlockMs;
    double uiThreadMs; // CPU time of the interface thread: the rest ran on workers or waited
    double peakMb; // the process's peak so far, so the stage that sets the peak shows
};

long peakMemoryKb()
{
    // The process's own high-water mark: getrusage() also counts the peak of a parent that
    // started this process (the full row range runs in a child).
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (kb < 0 && std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) != 1)
                kb = -1;
        }
        std::fclose(status);
        if (kb >= 0)
            return kb;
    }
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double peakMb()
{
    return double(peakMemoryKb()) / 1024.0;
}

double threadCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// Times one stage: wall clock, interface-thread CPU and the longest block.
class StageClock
{
public:
    explicit StageClock(LoopWatch &watch)
        : _watch(watch)
    {
        _watch.restart();
        _wall.start();
        _cpuStart = threadCpuMs();
    }
    [[nodiscard]] double elapsedMs() const { return double(_wall.nsecsElapsed()) / 1e6; }
    [[nodiscard]] Stage stop(const char *name) const
    {
        return {name, elapsedMs(), _watch.longestMs(), threadCpuMs() - _cpuStart, peakMb()};
    }

private:
    LoopWatch &_watch;
    QElapsedTimer _wall;
    double _cpuStart = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(import_workload::groups, std::atoi(argv[1])) : 100'000;

    QTemporaryDir folder;
    SqliteDatabase::setDatabasesPath(folder.filePath(u"databases"_s));
    const QString path = folder.filePath(u"orders.xlsx"_s);
    std::printf(
        "writing %d rows x %lld columns ...\n", rows, qlonglong(import_workload::header().size()));
    if (!writeWorkbook(path, folder.path(), rows)) {
        std::fprintf(stderr, "could not write the workbook\n");
        return 1;
    }
    BenchAppData appData;
    fillAppData(appData);
    EntityFieldsValuesMapper mapper(&appData, u"en"_s);

    QList<Stage> stages;
    LoopWatch watch;
    const double setUpPeakMb = peakMb();

    // 1. The read alone, through the reader worker: the faster of two reads, so that a cold
    // first read does not flatter the ratio.
    Stage read {"read alone (reader worker)", 0, 0, 0, 0};
    for (int run = 0; run < 2; ++run) {
        ImportedValues cells;
        bool answered = false;
        ExcelWorker worker(
            [&](const ImportedValues &values) {
                cells = values;
                answered = true;
            },
            [&](const QString &reason) {
                std::fprintf(stderr, "read failed: %s\n", qPrintable(reason));
                answered = true;
            });
        runTask([](Completion ready) -> QCoro::Task<> { co_await ready.wait(); }(worker.ready()));
        const StageClock clock(watch);
        worker.readCellValues(XFile {path});
        spinUntil([&answered] { return answered; });
        const Stage timed = clock.stop(read.name);
        if (run == 0 || timed.ms < read.ms) {
            read.ms = timed.ms;
            read.uiThreadMs = timed.uiThreadMs;
        }
        read.longestBlockMs = std::max(read.longestBlockMs, timed.longestBlockMs);
        if (run == 0)
            std::printf("cells read: %lld\n", qlonglong(cells.size()));
    }
    read.peakMb = peakMb();
    stages.append(read);

    // A stored column mapping of the source, as a first import leaves it.
    const QString number = u"bench-1"_s;
    const MappingSource source = MappingSource::createNew(u".xlsx"_s, u"Orders"_s, number, path);
    {
        MappingSourcesManager sources;
        EntityFieldMapsManager fieldMaps;
        runTask(sources.initDataBase());
        runTask(fieldMaps.initDataBase());
        runTask(
            sources.persist(MappingSource::withChanges(source, {}, MappingSourceStates::mapped)));
        const QList<std::pair<QString, EntityTypes>> fields = {{u"id"_s, EntityTypes::transaction},
            {u"date"_s, EntityTypes::transaction}, {u"sender"_s, EntityTypes::transaction},
            {u"receiver"_s, EntityTypes::transaction}, {u"content"_s, EntityTypes::transaction},
            {u"initialQuantity"_s, EntityTypes::itemContents},
            {u"status"_s, EntityTypes::transaction}, {u"type"_s, EntityTypes::transaction},
            {u"condition"_s, EntityTypes::itemContents}, {u"balance"_s, EntityTypes::itemContents},
            {u"note"_s, EntityTypes::transaction}, {u"number"_s, EntityTypes::transaction}};
        for (qsizetype c = 0; c < fields.size(); ++c) {
            runTask(fieldMaps.persist(EntityFieldMap::createNew(
                import_workload::header().at(c), fields.at(c).second, fields.at(c).first, number)));
        }
    }

    // 2. Opening the file as the file list does: the stored column mapping is restored (the
    // header rows are read and the stored maps applied) while every cell is read and indexed
    // for the value mapping; the screens ask for the value controllers while the file is read
    // and reload them once it has been. The two requests share one read of the file.
    ColumnMappingsController columns(mapper);
    spinUntil([&columns] { return !columns.isLoadingFromFile(); });
    FieldsController fields(
        [&appData] { return &appData; }, [&columns] { return columns.columnMappings(); }, mapper);
    spinUntil([&fields] { return fields.storesAreReady(); });
    StageClock open(watch);
    columns.setSource(MappingSource::withChanges(source, {}, MappingSourceStates::mapped));
    fields.setSource(source);
    spinUntil([&columns] {
        if (columns.isLoadingFromFile() || columns.isLoadingFromDB())
            return false;
        int assigned = 0;
        for (const ColumnMapping &mapping : columns.columnMappings())
            assigned += mapping.isAssigned() ? 1 : 0;
        return assigned == 12;
    });
    QList<MappedValuesController *> controllers;
    for (const ColumnMapping &mapping : columns.columnMappings())
        controllers.append(fields.getValuesController(mapping.fieldName(), mapping.entityType()));
    spinUntil([&fields] { return !fields.isLoadingFromFile(); });
    stages.append(open.stop("open: columns + read + index"));

    // 3. Every field's value mapping: distinct values, stored choices, prefill.
    StageClock load(watch);
    for (MappedValuesController *controller : controllers)
        controller->reloadValues();
    spinUntil([&controllers] {
        for (MappedValuesController *controller : controllers) {
            if (controller->isImportingValues())
                return false;
        }
        return true;
    });
    stages.append(load.stop("load every value mapping"));
    qsizetype distinct = 0;
    for (MappedValuesController *controller : controllers)
        distinct += controller->valueMappings().size();
    std::printf("distinct values mapped: %lld, groups: %lld\n", qlonglong(distinct),
        qlonglong(fields.contentLength()));

    // 4. Building every group's transaction, as many per turn of the loop as its budget allows.
    StageClock build(watch);
    qsizetype built = 0;
    qsizetype lines = 0;
    runTask(buildEveryTransaction(&fields, &built, &lines));
    stages.append(build.stop("build every transaction"));
    std::printf("transactions built: %lld with %lld lines\n", qlonglong(built), qlonglong(lines));

    // 5. Prefilling 5,000 distinct values of one column against the 10,000 locations.
    {
        ImportedValues values;
        values.append(ImportedValue(u"From"_s, 0, 0, true));
        for (int i = 0; i < kPrefillValues; ++i)
            values.append(ImportedValue(import_workload::rawEntityText(false, i) + u" #"_s
                    + QString::number(i % 3 == 0 ? i : 0),
                0, i, false));
        const ImportedCellsPointer cells = ImportedCells::build(values);
        EntityValueMapsManager store;
        runTask(store.initDataBase());
        const ColumnMapping sender(
            u"sender"_s, MappingTypes::entityId, EntityTypes::transaction, 0, u"From"_s);
        const MappingSource other = MappingSource::createNew(u".xlsx"_s, u"P"_s, u"bench-2"_s, {});
        MappedValuesController prefill([sender] { return sender; }, [cells] { return cells; },
            [other] { return other; }, [] { return false; }, &store);
        prefill.getEntityDataValue = [&mapper](const QString &text) {
            return mapper.matchToFilter(EntityTypes::transaction, u"sender"_s, text);
        };
        prefill.prepareEntityDataValues
            = [&mapper] { return mapper.prepare(EntityTypes::transaction, u"sender"_s); };
        appData.setRelations(appData.getRelations(true)); // a fresh revision: index anew
        StageClock clock(watch);
        runTask(prefill.loadValues());
        stages.append(clock.stop("prefill 5,000 distinct values"));
        qsizetype prefilled = 0;
        for (const ValueMapping &mapping : prefill.valueMappings())
            prefilled += mapping.state() == ValueMapStates::prefilled ? 1 : 0;
        std::printf("prefilled: %lld of %lld\n", qlonglong(prefilled),
            qlonglong(prefill.valueMappings().size()));
    }

    std::printf("\npeak memory before the first read: %.1f MB\n", setUpPeakMb);
    std::printf(
        "\n%-32s %10s %18s %12s %12s\n", "stage", "ms", "longest block ms", "UI CPU ms", "peak MB");
    double pipeline = 0;
    double longest = 0;
    for (const Stage &stage : stages) {
        std::printf("%-32s %10.1f %18.1f %12.1f %12.1f\n", stage.name, stage.ms,
            stage.longestBlockMs, stage.uiThreadMs, stage.peakMb);
        longest = std::max(longest, stage.longestBlockMs);
    }
    for (qsizetype i = 1; i <= 3 && i < stages.size(); ++i)
        pipeline += stages.at(i).ms;
    const double readAlone = stages.at(0).ms;
    // The goals are those of 100,000 rows; far larger workbooks are measured, not judged.
    const bool judged = rows < 1'000'000;
    std::printf("\nwhole pipeline (stages 2-4): %.1f ms = %.2f x the read alone (%s)\n", pipeline,
        pipeline / readAlone, judged ? "goal: <= 2.5" : "no goal at this size");
    std::printf("prefill of %d values: %.1f ms (goal: < 500)\n", kPrefillValues, stages.last().ms);
    std::printf("longest blocked stretch of the event loop: %.1f ms (goal: <= 50)\n", longest);
    std::printf(
        "peak memory: %.1f MB (%s)\n", peakMb(), judged ? "goal: <= 160" : "no goal at this size");
    std::fflush(stdout);
    if (argc > 1)
        return 0;

    // The format's full row range, in a process of its own so that its memory is its own.
    constexpr int kFullRows = 1'048'575;
    std::printf("\n--- %d rows ---\n", kFullRows);
    std::fflush(stdout);
    QProcess full;
    full.setProcessChannelMode(QProcess::MergedChannels);
    full.start(QCoreApplication::applicationFilePath(), {QString::number(kFullRows)});
    if (!full.waitForFinished(-1) || full.exitCode() != 0) {
        std::fprintf(stderr, "the full row range did not run\n");
        return 1;
    }
    const QByteArray output = full.readAll();
    std::fwrite(output.constData(), 1, std::size_t(output.size()), stdout);
    const QRegularExpressionMatch whole
        = QRegularExpression(u"whole pipeline \\(stages 2-4\\): ([0-9.]+) ms"_s)
              .match(QString::fromUtf8(output));
    if (whole.hasMatch()) {
        const double grown = whole.captured(1).toDouble() / pipeline;
        std::printf("\nthe pipeline at %d rows took %.2f x its time at %d rows, for %.2f x the "
                    "rows (%.2f x per row)\n",
            kFullRows, grown, rows, double(kFullRows) / rows, grown * rows / kFullRows);
    }
    return 0;
}
