// The raw-value rows of one mapped field at real-world scale, offscreen: 2,000 rows over one
// shared list of 10,000 candidates. Building and showing the rows, one notification of the
// values controller refreshed by every row, opening one row's list and one keystroke of its
// search, and the memory the rows hold. Prints the median and the worst of several rounds
// against the goals; never fails on them.

#include "common/bench_clock.h"

#include "import/imported_cells.h"
#include "import/mapped_values_controller.h"
#include "value_mappers/value_candidates_model.h"
#include "value_mappers/value_mapper_element.h"
#include "value_mappers/value_mapper_selector.h"

#include <local_data/mapping_source.h>
#include <qor_inputs/searchable_dropdown.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 2'000;
constexpr int candidateCount = 10'000;
constexpr int rounds = 7;
constexpr double buildGoalMs = 1000.0;
constexpr double notifyGoalMs = 100.0;
constexpr double openGoalMs = 50.0;
constexpr double keystrokeGoalMs = 16.0;

using bench_clock::msSince;

// Reads the process's current resident memory in kB from Linux's /proc, or gives -1 when the file
// cannot be opened or has no VmRSS line.
long residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Dropping the six characters of the label and trimming leaves text such as "51200 kB",
        // whose first word is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Takes the samples by value because it sorts them. There must be at least one; with seven rounds
// the median is the sample at index 3.
void report(const char *what, std::vector<double> values, double goalMs)
{
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double worst = values.back();
    // The verdict looks at the worst round first: against a goal of 100 ms, a worst of 120 with a
    // median of 90 prints "median met".
    std::printf("%-46s median %8.2f ms  max %8.2f ms  (goal <= %.0f ms: %s)\n", what, median, worst,
        goalMs, worst <= goalMs ? "met" : (median <= goalMs ? "median met" : "missed"));
}

QCoro::Task<> load(MappedValuesController *controller)
{
    co_await controller->loadValues();
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const ColumnMapping column(
        u"sender"_s, MappingTypes::entityId, EntityTypes::transaction, 1, u"Sender"_s);
    ImportedValues values;
    values.append(ImportedValue(u"Sender"_s, 1, 0, true));
    for (int row = 0; row < rowCount; ++row)
        values.append(ImportedValue(u"raw value %1"_s.arg(row), 1, row + 1, false));
    const ImportedCellsPointer cells = ImportedCells::build(values);
    // The callbacks capture column and cells by reference, so both are declared first and outlive
    // the controller.
    MappedValuesController controller([&] { return column; }, [&] { return cells; },
        [] { return MappingSource::placeholder(); }, [] { return false; }, nullptr);
    // Blocks until the load has finished, so no round times it.
    QCoro::waitFor(load(&controller));

    QList<DataValue> list;
    list.reserve(candidateCount);
    // The first arg() fills both %1 places and the second fills %2: 100 gives "company 100
    // location 100 street 3".
    for (int i = 0; i < candidateCount; ++i)
        list.append(DataValue(u"L%1"_s.arg(i), u"Location %1"_s.arg(i),
            u"company %1 location %1 street %2"_s.arg(i).arg(i % 97), true));
    ValueCandidatesModel candidates;
    candidates.setCandidates(list);

    std::vector<double> build, notify, open, keystroke;
    long heldKb = 0;
    for (int round = 0; round < rounds; ++round) {
        // Belongs to the round: leaving the scope destroys the host and its rows, while the
        // controller and the candidates live on for the next round.
        QScrollArea area;
        area.resize(1000, 800);
        auto *host = new QWidget;
        // The rows' constructor takes no controller; it is published on their parent before the
        // first row exists.
        Scope::of(host)->publish<MappedValuesController>(&controller);
        auto *layout = new QVBoxLayout(host);
        area.setWidget(host);
        area.setWidgetResizable(true);
        // Taken once the empty scroll area stands, so the difference below covers the rows and
        // what showing them adds.
        const long before = residentKb();

        QElapsedTimer timer;
        timer.start();
        std::vector<ValueMapperElement *> rows;
        rows.reserve(rowCount);
        for (int row = 0; row < rowCount; ++row) {
            rows.push_back(new ValueMapperElement(u"raw value %1"_s.arg(row), &candidates, host));
            layout->addWidget(rows.back());
        }
        area.show();
        QCoreApplication::processEvents();
        // Renders at once into a discarded pixmap, which brings painting inside the timed span.
        area.grab();
        build.push_back(msSince(timer));
        // Overwritten each round, so only the last round's figure is printed.
        heldKb = residentKb() - before;

        timer.restart();
        controller.notifyListeners();
        area.grab();
        notify.push_back(msSince(timer));

        ValueMapperSelector *selector = rows[rowCount / 2]->selector();
        timer.restart();
        selector->openList();
        QCoreApplication::processEvents();
        selector->dropdown()->popup()->grab();
        open.push_back(msSince(timer));

        timer.restart();
        // Needs the list opened above. The digit occurs in 3,439 of the 10,000 candidate names.
        QTest::keyClick(selector->dropdown()->searchEdit(), '7');
        QCoreApplication::processEvents();
        selector->dropdown()->popup()->grab();
        keystroke.push_back(msSince(timer));
        // Closed after the sample is taken, so hiding the popup is not timed.
        selector->dropdown()->hidePopup();
    }

    std::printf(
        "%d rows over one list of %d candidates, %d rounds\n", rowCount, candidateCount, rounds);
    report("build, lay out and paint every row", build, buildGoalMs);
    report("one values-controller notification", notify, notifyGoalMs);
    report("open one row's list", open, openGoalMs);
    report("one keystroke of its search", keystroke, keystrokeGoalMs);
    std::printf("memory the rows hold (last round): %ld kB, %.1f kB a row\n", heldKb,
        double(heldKb) / rowCount);
    return 0;
}
