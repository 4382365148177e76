#include "a_qor_package/package_page.h"

#include <view_framework/page_view.h>
#include <view_framework/post_frame.h>

#include <QPointer>
#include <QVBoxLayout>

QorPackagePage::~QorPackagePage() = default;

void QorPackagePage::setUp(
    PageBuilder builder, PageCounter counter, QorPackageControllerBase *controller)
{
    _builder = std::move(builder);
    _counter = std::move(counter);
    _controller = controller;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pageView = new PageView(this);
    layout->addWidget(_pageView);
    if (_controller) {
        connect(_controller, &ChangeNotifier::changed, this, &QorPackagePage::refresh);
        _controller->pageScroller()->attach(_pageView);
    }
    refresh();
}

void QorPackagePage::refresh()
{
    if (_controller) {
        // After the frame, so the list of the page has laid out its rows before it scrolls.
        QPointer<QorPackageControllerBase> controller = _controller;
        afterFrame(this, [controller] {
            if (controller && !controller->isDisposed())
                controller->scrollToActiveElement();
        });
    }
    const int count = _counter ? _counter() : 0;
    if (count != _builtCount)
        rebuildPages();
}

void QorPackagePage::rebuildPages()
{
    std::vector<QWidget *> pages;
    // The counter is asked again before each page: building one may change how many there are.
    // A page whose index stays is kept: pages follow the controller in place, and building the
    // first pages again (a list of every group) blocked the window at each open.
    for (int index = 0; _builder && _counter && index < _counter(); ++index) {
        if (QWidget *kept = _pageView->page(index)) {
            pages.push_back(kept);
            continue;
        }
        std::unique_ptr<QWidget> page = _builder(index);
        pages.push_back(page ? page.release() : new QWidget);
    }
    _builtCount = static_cast<int>(pages.size());
    _pageView->setPages(std::move(pages));
    // Fewer pages than before may have moved the view back; the scroller follows it.
}
