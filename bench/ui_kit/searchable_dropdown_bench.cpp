// Searchable dropdowns over one shared 10,000-row model, offscreen: making and showing 2,000
// closed dropdowns (each must cost one small widget: no proxy, no popup), then opening one
// (its proxy, popup and list made and painted) and one keystroke of its search (a filter
// change over the 10,000 rows, the list painted again).
//
// Needs a QApplication (the caller makes it, offscreen). Prints its figures and the goal; it
// never fails on them.

#include "common/bench_clock.h"

#include <qor_inputs/searchable_dropdown.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 10'000;
constexpr int dropdownCount = 2'000;
constexpr int rounds = 15;
constexpr double goalMs = 16.0;

using bench_clock::median;
using bench_clock::msSince;

} // namespace

void runSearchableDropdownBench()
{
    QStandardItemModel model;
    for (int row = 0; row < rowCount; ++row)
        model.appendRow(new QStandardItem(u"Candidate %1 of the shared list"_s.arg(row)));

    QWidget host;
    auto *column = new QVBoxLayout(&host);
    QElapsedTimer timer;
    timer.start();
    std::vector<SearchableDropdown *> dropdowns;
    dropdowns.reserve(dropdownCount);
    for (int i = 0; i < dropdownCount; ++i) {
        auto *dropdown = new SearchableDropdown(&host);
        dropdown->setModel(&model);
        dropdown->setCurrentText(u"Candidate %1"_s.arg(i));
        column->addWidget(dropdown);
        dropdowns.push_back(dropdown);
    }
    host.show();
    QApplication::processEvents();
    const double makeMs = msSince(timer);
    int popups = 0;
    for (const SearchableDropdown *dropdown : dropdowns)
        popups += dropdown->popup() ? 1 : 0;
    std::printf("searchable dropdown: %d closed over %d rows made and shown in %.1f ms "
                "(%.1f us each), %d popups made\n",
        dropdownCount, rowCount, makeMs, makeMs * 1000.0 / dropdownCount, popups);

    std::vector<double> opens, keystrokes;
    for (int round = 0; round < rounds; ++round) {
        SearchableDropdown *dropdown = dropdowns.at(size_t(round));
        timer.restart();
        dropdown->showPopup();
        dropdown->popup()->repaint();
        opens.push_back(msSince(timer));
        timer.restart();
        dropdown->searchEdit()->setText(u"99"_s);
        dropdown->listView()->viewport()->repaint();
        keystrokes.push_back(msSince(timer));
        dropdown->hidePopup();
    }
    std::printf("searchable dropdown: first open %.2f ms median, one keystroke %.2f ms median "
                "(worst %.2f), goal %.0f ms\n",
        median(opens), median(keystrokes), *std::max_element(keystrokes.begin(), keystrokes.end()),
        goalMs);
}
