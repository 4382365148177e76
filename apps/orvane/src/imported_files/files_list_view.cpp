#include "imported_files/files_list_view.h"

#include "imported_files/dropzone.h"
#include "imported_files/file_list.h"
#include "imported_files/imported_files_controller.h"

#include <qor_core/page_texts.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/// The page's bar: its title and a refresh button that stays disabled, since the list
/// already follows every change.
class FilesAppBar final : public QWidget
{
public:
    explicit FilesAppBar(QWidget *parent)
        : QWidget(parent)
    {
        const AppTheme &theme = currentTheme(this);
        setFixedHeight(56);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(16, 0, 8, 0);
        auto *title = new QLabel(u"Select file to convert"_s, this);
        title->setFont(theme.textTheme.titleLarge.font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, theme.appBar.foreground);
        title->setPalette(palette);
        line->addWidget(title, 1);
        refresh = new QToolButton(this);
        refresh->setAutoRaise(true);
        refresh->setIcon(materialIcon(u"refresh", theme.disabledColor, 24));
        refresh->setIconSize(QSize(24, 24));
        refresh->setEnabled(false);
        line->addWidget(refresh);
    }

    QToolButton *refresh = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), currentTheme(this).appBar.background);
    }
};

} // namespace

FilesListView::FilesListView(QWidget *parent)
    : QWidget(parent)
{
    // The start-up model is found once the page stands in the navigator.
    Scope::onPlaced(this, [this] { _dataLoadBanner->refresh(); });
    // Published before the children are made, so they find it as they are built.
    Scope::of(this)->provide<ImportedFilesController>(
        [] { return std::make_unique<ImportedFilesController>(); });
    _controller = Scope::of(this)->get<ImportedFilesController>();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new FilesAppBar(this);
    _refresh = bar->refresh;
    column->addWidget(bar);
    // Start-up lands here also when the location's data could not be loaded (a server that
    // is down or too slow); the banner says so and offers to load it again.
    _dataLoadBanner = new DataLoadErrorBanner(this);
    column->addWidget(_dataLoadBanner);
    _dropzone = new Dropzone(this);
    column->addWidget(_dropzone);
    _fileList = new FileList(this);
    column->addWidget(_fileList, 1);
}

FilesListView::~FilesListView() = default;
