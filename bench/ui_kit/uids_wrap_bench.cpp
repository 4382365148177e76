// Times the unique-id wrap at 5,000 chips, offscreen: measuring and laying out every chip plus
// painting one screen of them (goal: within one 16 ms frame), and, for scale, painting every chip
// once, screen by screen. Needs a QApplication (QT_QPA_PLATFORM=offscreen); makes one when none
// runs. Prints the figures; never fails on them.

#include <qor_elements/uids_wrap.h>
#include <qor_themes/material_icons.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QList<ItemUid> benchUids(int count)
{
    constexpr std::array states {
        UidStates::confirmed, UidStates::pending, UidStates::discarded, UidStates::selected};
    QList<ItemUid> uids;
    uids.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString code = u"SN-"_s + QString::number(100000 + i * 7919) + QString(i % 5, u'A');
        uids.append(ItemUid::fromCode(code, {.state = states[std::size_t(i) % states.size()]}));
    }
    return uids;
}

double paintMs(UidsWrap &wrap, QImage &target)
{
    const auto start = Clock::now();
    target.fill(Qt::white);
    QPainter painter(&target);
    wrap.viewport()->render(&painter);
    painter.end();
    return msSince(start);
}

struct Figures
{
    std::vector<double> runs;
    void print(const char *what, const char *goal) const
    {
        double sum = 0;
        for (const double run : runs)
            sum += run;
        std::printf("%-44s mean %6.2f ms, worst %6.2f ms over %zu runs%s\n", what,
            sum / double(runs.size()), *std::max_element(runs.begin(), runs.end()), runs.size(),
            goal);
    }
};

} // namespace

void runUidsWrapBench()
{
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "uids_wrap_bench";
        static char *argv[] = {name, nullptr};
        ownApp = std::make_unique<QApplication>(argc, argv);
    } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::printf("UidsWrap bench skipped: it needs a QApplication\n");
        return;
    }
    loadApplicationFonts();

    constexpr int chips = 5000;
    constexpr int runs = 7;
    const QList<ItemUid> uids = benchUids(chips);
    const QSize screen(800, 600);
    const qreal ratio = 1;

    Figures frame;
    Figures layoutOnly;
    Figures repaint;
    Figures paintAll;
    Figures relayout;
    for (int run = 0; run < runs; ++run) {
        UidsWrap wrap(
            uids, [](const ItemUid &) { return true; }, UidChipSizes::medium,
            [](const ItemUid &) {});
        wrap.setAttribute(Qt::WA_DontShowOnScreen);
        wrap.resize(screen);
        wrap.show();
        QImage target(screen * ratio, QImage::Format_ARGB32_Premultiplied);

        // A new list: every chip is measured and laid out, then one screen is painted.
        const auto start = Clock::now();
        wrap.setUids(uids);
        (void)wrap.contentHeight();
        const double layout = msSince(start);
        const double paint = paintMs(wrap, target);
        layoutOnly.runs.push_back(layout);
        frame.runs.push_back(layout + paint);

        // A new width: the measured chips flow again.
        const auto resized = Clock::now();
        wrap.resize(screen.width() - 37 - run, screen.height());
        (void)wrap.contentHeight();
        relayout.runs.push_back(msSince(resized));

        // The same screen again: what a repaint while scrolling costs.
        repaint.runs.push_back(paintMs(wrap, target));

        // Every chip once: the content screen by screen, top to bottom.
        wrap.resize(screen);
        QScrollBar *bar = wrap.verticalScrollBar();
        double all = 0;
        for (int top = 0;; top += wrap.viewport()->height()) {
            bar->setValue(top);
            all += paintMs(wrap, target);
            if (top >= bar->maximum())
                break;
        }
        paintAll.runs.push_back(all);
    }
    std::printf("UidsWrap, %d chips, %dx%d viewport\n", chips, screen.width(), screen.height());
    frame.print("new list: layout + one screen painted", " (goal: <= 16 ms)");
    layoutOnly.print("  of which measuring and layout", "");
    relayout.print("new width: layout again", "");
    repaint.print("the same screen painted again", "");
    paintAll.print("every chip painted, screen by screen", " (for scale)");
}
