// A select body over 10,000 choices, offscreen: the work of opening it (the toggle, one layout
// and a full paint of the open body) plus one keystroke of the search box above the value
// lists (a case-insensitive filter change of a QSortFilterProxyModel over the same 10,000-row
// model, with a list view over the proxy painted once). The open animation itself runs 300 ms
// by design and is not counted: each round jumps the body to its open height.
//
// Needs a QApplication (the caller makes it, offscreen). Prints its figures and the goal; it
// never fails on them.

#include "common/bench_clock.h"

#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_elements/detail_body_select.h>
#include <qor_elements/detail_options_model.h>
#include <view_framework/animated_height_box.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int optionCount = 10'000;
constexpr int rounds = 30;
constexpr double goalMs = 16.0;

using bench_clock::median;
using bench_clock::msSince;

} // namespace

void runDetailBodySelectBench()
{
    std::vector<DataValue> options;
    options.reserve(optionCount);
    for (int i = 0; i < optionCount; ++i)
        options.emplace_back(u"id-%1"_s.arg(i), u"Choice number %1"_s.arg(i),
            u"choice number %1"_s.arg(i), false);

    QElapsedTimer timer;
    timer.start();
    DetailBodySelectInputs inputs;
    inputs.caption = u"Choice"_s;
    inputs.options = options;
    inputs.selected = options[size_t(optionCount / 2)];
    inputs.onOptionChosen = [](const DataValue &) {};
    DetailBodySelect body(inputs);
    body.resize(400, 600);
    body.show();
    QCoreApplication::processEvents();
    const double buildMs = msSince(timer);

    QSortFilterProxyModel proxy;
    proxy.setSourceModel(body.optionsModel());
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView filtered;
    filtered.setUniformItemSizes(true);
    filtered.setModel(&proxy);
    filtered.resize(400, 400);
    filtered.show();
    QCoreApplication::processEvents();

    std::vector<double> openMs, filterMs, totalMs;
    const QStringList keystrokes {u"1"_s, u"12"_s, u"123"_s, u"1234"_s};
    for (int round = 0; round < rounds; ++round) {
        body.controller()->setIsExpanded(false);
        body.field()->bodyBox()->setTargetHeight(0, false);
        proxy.setFilterFixedString(QString());
        QCoreApplication::processEvents();

        timer.restart();
        body.controller()->toggleExpansion();
        body.field()->bodyBox()->setTargetHeight(DetailBodySelect::bodyHeightFor(optionCount), false);
        QCoreApplication::processEvents();
        const QPixmap opened = body.grab();
        const double open = msSince(timer);

        timer.restart();
        proxy.setFilterFixedString(keystrokes[round % keystrokes.size()]);
        const QPixmap list = filtered.grab();
        const double filter = msSince(timer);

        Q_UNUSED(opened);
        Q_UNUSED(list);
        openMs.push_back(open);
        filterMs.push_back(filter);
        totalMs.push_back(open + filter);
    }

    std::printf("detail body select, %d options (offscreen, %d rounds)\n", optionCount, rounds);
    std::printf("  build and first show      %8.2f ms\n", buildMs);
    std::printf("  open (toggle+layout+paint) median %6.2f ms, max %6.2f ms\n", median(openMs),
        *std::max_element(openMs.begin(), openMs.end()));
    std::printf("  filter keystroke (proxy)   median %6.2f ms, max %6.2f ms\n", median(filterMs),
        *std::max_element(filterMs.begin(), filterMs.end()));
    std::printf("  open + keystroke           median %6.2f ms, max %6.2f ms (goal <= %.0f ms)\n",
        median(totalMs), *std::max_element(totalMs.begin(), totalMs.end()), goalMs);
}
