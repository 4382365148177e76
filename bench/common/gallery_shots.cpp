/*
 * Captures a tabbed window page by page: select the tab, let the event loop run so it can paint,
 * then grab the screen and save. A failed page is counted and the rest still follow.
 */
#include "common/gallery_shots.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench_gallery {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int saveTabShots(QTabWidget &window, const QStringList &pages, const QString &outDir, int settleMs)
{
    QDir().mkpath(outDir);
    int failures = 0;
    for (int i = 0; i < pages.size(); ++i) {
        // Names pair with tabs by index, so pages must follow the tab order.
        window.setCurrentIndex(i);
        settle(settleMs);
        const QRect area = window.frameGeometry();
        // Window id 0 grabs from the screen itself, so the frame's position selects the window,
        // title bar and borders included.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
            0, area.x(), area.y(), area.width(), area.height());
        const QString path = outDir + u'/' + pages[i] + u".png"_s;
        if (shot.isNull() || !shot.save(path)) {
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s (%dx%d)\n", qPrintable(path), shot.width(), shot.height());
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace bench_gallery
