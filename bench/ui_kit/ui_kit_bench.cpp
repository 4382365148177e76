// The UI kit's timing program, offscreen. First the page content list at scale: a QorListView
// of 100,000 rows in groups of eight, four records per card. It times building the view over
// the callbacks (goal: at most 100 ms), one paint of a full viewport (goal: at most 8 ms; the
// very first paint also pays for the first glyphs drawn, so it is shown apart) and
// scrolling from the top to the bottom in 100 steps, each step laid out and painted (goal: at
// most 8 ms a step, mean and worst printed); then a QorTableView over the same rows. Then the
// kit's other benchmarks, one after the other. Prints the figures and the goals; never fails on
// them.
//
//   QT_QPA_PLATFORM=offscreen build/bin/ui_kit_bench

#include <qor_elements/page_content_row_view.h>
#include <qor_elements/qor_list_view.h>
#include <qor_elements/qor_table_view.h>
#include <qor_themes/material_icons.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// The kit's other benchmarks, each in its own file beside this one.
void runColourBench();
void runThemeBench();
void runUidsWrapBench();
void runDetailBodySelectBench();
void runSearchableDropdownBench();

namespace {

constexpr int kRows = 100'000;
constexpr int kPerGroup = 8;
constexpr int kSteps = 100;
const QSize kWindow(480, 900);

double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QorListViewInputs listInputs(int *visibleCalls)
{
    const QList<DisplayContent> columns = {
        DisplayContent(DisplayContentTypes::value, u"Item"_s, u"item"_s, true, false, true, 1),
        DisplayContent(
            DisplayContentTypes::currency, u"Amount"_s, u"amount"_s, true, false, true, 1),
        DisplayContent(DisplayContentTypes::date, u"Date"_s, u"date"_s, true, false, true, 1),
        DisplayContent(DisplayContentTypes::status, u"State"_s, u"state"_s, true, false, true, 1)};
    QorListViewInputs inputs;
    inputs.visibleItemCallback = [visibleCalls](int) { ++*visibleCalls; };
    inputs.columnsCallback = [columns] { return columns; };
    inputs.itemCount = [] { return kRows; };
    inputs.valueText = [](int row, const QString &key) -> QString {
        if (key == u"amount"_s)
            return QString::number(row * 12.75, 'f', 2);
        if (key == u"date"_s)
            return u"2024-03-%1"_s.arg(row % 28 + 1, 2, 10, QChar(u'0'));
        if (key == u"state"_s)
            return row % 3 ? u"Open"_s : u"Closed"_s;
        return u"Line "_s + QString::number(row) + (row % 5 ? QString() : u" with a longer name"_s);
    };
    inputs.color = [](int row, const QString &) -> std::optional<QColor> {
        return row % 3 ? QColor(0xFF2E7D32) : QColor(0xFFC62828);
    };
    inputs.headerBuilder
        = [](int row) { return HeaderShape::ofText(u"Shipment "_s + QString::number(row)); };
    inputs.groupCaption
        = [](int row) -> QString { return u"Group "_s + QString::number(row / kPerGroup); };
    inputs.tap = [](int) -> QCoro::Task<> { co_return; };
    return inputs;
}

void paintViewport(PageContentRowView *list, QImage *image)
{
    QPainter painter(image);
    list->viewport()->render(&painter);
}

void runListBench()
{
    int visibleCalls = 0;
    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<QorListView>(listInputs(&visibleCalls));
    view->resize(kWindow);
    view->show();
    QCoreApplication::sendPostedEvents();
    const double build = milliseconds(timer);

    PageContentRowView *list = view->listView();
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    timer.restart();
    paintViewport(list, &image);
    const double firstPaint = milliseconds(timer);
    constexpr int kRepaints = 20;
    timer.restart();
    for (int i = 0; i < kRepaints; ++i)
        paintViewport(list, &image);
    const double repaint = milliseconds(timer) / kRepaints;

    // Rows never built before, with the fonts and glyphs already warm.
    QScrollBar *bar = list->verticalScrollBar();
    timer.restart();
    bar->setValue(bar->maximum() / 2);
    paintViewport(list, &image);
    const double jump = milliseconds(timer);
    bar->setValue(0);

    std::vector<double> steps;
    steps.reserve(kSteps);
    for (int step = 1; step <= kSteps; ++step) {
        timer.restart();
        // The end moves as rows are measured: each step aims at its share of the current end.
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * step / kSteps));
        paintViewport(list, &image);
        steps.push_back(milliseconds(timer));
    }
    double sum = 0;
    for (double ms : steps)
        sum += ms;
    const double mean = sum / kSteps;
    const double worst = *std::max_element(steps.begin(), steps.end());
    const bool atEnd = list->lastFullyVisibleRow() == kRows - 1;

    std::printf(
        "QorListView, %d grouped rows, viewport %dx%d\n", kRows, image.width(), image.height());
    std::printf("  build the view over the callbacks: %8.2f ms   (goal <= 100 ms)\n", build);
    std::printf("  paint a full viewport, first:      %8.2f ms   (cold: the first text drawn)\n",
        firstPaint);
    std::printf("  paint a full viewport, again:      %8.2f ms\n", repaint);
    std::printf("  jump to rows not built, lay out and paint: %6.2f ms   (goal <= 8 ms)\n", jump);
    std::printf("  scroll top to bottom, %d steps:   mean %6.2f ms, worst %6.2f ms   (goal <= 8 ms "
                "a step)\n",
        kSteps, mean, worst);
    std::printf(
        "  reached the last row: %s; visible-item calls: %d\n", atEnd ? "yes" : "no", visibleCalls);
}

// The table over the same rows: its delegate paints one bare element per column.
void runTableBench()
{
    int visibleCalls = 0;
    const QorListViewInputs list = listInputs(&visibleCalls);
    QorTableViewInputs inputs;
    inputs.columnsCallback = list.columnsCallback;
    inputs.emptyText = u"No columns"_s;
    inputs.itemCount = list.itemCount;
    inputs.valueText = list.valueText;
    inputs.color = list.color;
    inputs.tap = list.tap;
    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<QorTableView>(inputs);
    view->resize(kWindow.height(), kWindow.width());
    view->show();
    QCoreApplication::sendPostedEvents();
    const double build = milliseconds(timer);

    PageContentRowView *rows = view->listView();
    QImage image(rows->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintViewport(rows, &image);
    std::vector<double> steps;
    QScrollBar *bar = rows->verticalScrollBar();
    for (int step = 1; step <= kSteps; ++step) {
        timer.restart();
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * step / kSteps));
        paintViewport(rows, &image);
        steps.push_back(milliseconds(timer));
    }
    double sum = 0;
    for (double ms : steps)
        sum += ms;
    std::printf("QorTableView, %d rows, viewport %dx%d\n", kRows, image.width(), image.height());
    std::printf("  build the view over the callbacks: %8.2f ms   (goal <= 100 ms)\n", build);
    std::printf(
        "  scroll top to bottom, %d steps:   mean %6.2f ms, worst %6.2f ms   (goal <= 8 ms a "
        "step)\n",
        kSteps, sum / kSteps, *std::max_element(steps.begin(), steps.end()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadApplicationFonts();

    runListBench();
    std::printf("\n");
    runTableBench();
    std::printf("\n");
    runColourBench();
    std::printf("\n");
    runThemeBench();
    std::printf("\n");
    runUidsWrapBench();
    std::printf("\n");
    runDetailBodySelectBench();
    std::printf("\n");
    runSearchableDropdownBench();
    return 0;
}
