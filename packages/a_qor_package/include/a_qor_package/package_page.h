#pragma once

#include <a_qor_package/package_controller.h>

#include <view_framework/scope.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>

class PageView;

/// Shows a screen's pages side by side in a paged view driven by the controller's page
/// scroller, and publishes the controller, which it owns, to the widgets below it: under
/// QorPackageControllerBase and under the controller's own type. The controller is disposed
/// when the page goes.
class QorPackagePage : public QWidget
{
    Q_OBJECT
public:
    using PageBuilder = std::function<std::unique_ptr<QWidget>(int index)>;
    using PageCounter = std::function<int()>;

    template<typename Controller>
    QorPackagePage(PageBuilder builder, PageCounter counter, std::unique_ptr<Controller> controller,
        QWidget *parent = nullptr)
        : QWidget(parent)
    {
        static_assert(std::is_base_of_v<QorPackageControllerBase, Controller>,
            "the page publishes a package controller");
        Scope *scope = Scope::of(this);
        Controller *raw = scope->own<Controller>(std::move(controller));
        if constexpr (!std::is_same_v<Controller, QorPackageControllerBase>)
            scope->alias<QorPackageControllerBase, Controller>();
        setUp(std::move(builder), std::move(counter), raw);
    }
    ~QorPackagePage() override;
    Q_DISABLE_COPY_MOVE(QorPackagePage)

    [[nodiscard]] QorPackageControllerBase *controller() const { return _controller; }
    [[nodiscard]] PageView *pageView() const { return _pageView; }

    /// Runs on every notice of the controller: schedules the scroll to the active element and,
    /// when the number of pages changed, builds the pages past the old end or lets go of those
    /// past the new one; a page whose index stays is kept. Pages refresh themselves in place
    /// by watching the controller, which keeps their state.
    void refresh();

private:
    void setUp(PageBuilder builder, PageCounter counter, QorPackageControllerBase *controller);
    void rebuildPages();

    PageBuilder _builder;
    PageCounter _counter;
    QorPackageControllerBase *_controller = nullptr;
    PageView *_pageView = nullptr;
    int _builtCount = -1;
};
