/*
 * Shows the controller's files as a scrolling column of cards, with the store's error, its notice
 * and a button for a damaged store above them. FileList looks for the controller through Scope,
 * and refresh() then sets every label and card from the controller's state. A FileRow sends a
 * delete to the controller itself and passes a tap to open(), which selects the file, hands its
 * source to the import controllers and pushes the next page.
 */
#include "imported_files/file_list.h"

#include "imported_files/imported_file_details.h"
#include "imported_files/imported_files_controller.h"

#include <import/column_mappings_controller.h>
#include <import/fields_controller.h>
#include <inline_failure/error_label.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace imported_files_detail {

/// One file's card: an icon, the name over the details, and a delete button.
class FileRow final : public QWidget
{
public:
    // onTap must be callable, since a tap runs it unchecked. A null controller only makes the
    // delete button do nothing.
    FileRow(ImportedFilesController *controller, const ImportedFile &file,
        std::function<void(const ImportedFile &)> onTap, QWidget *parent)
        : QWidget(parent)
        , _controller(controller)
        , _onTap(std::move(onTap))
    {
        const AppTheme &theme = currentTheme(this);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(16, 10, 8, 10);
        line->setSpacing(16);
        auto *icon = new QLabel(this);
        icon->setPixmap(
            materialIcon(u"file_open", theme.colorScheme.onSurfaceVariant, 24).pixmap(24, 24));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        _title = new QLabel(this);
        _title->setFont(theme.textTheme.titleMedium.font);
        column->addWidget(_title);
        _details = new ImportedFileDetails(controller, file, this);
        column->addWidget(_details);
        line->addLayout(column, 1);
        _delete = new QToolButton(this);
        _delete->setAutoRaise(true);
        _delete->setIcon(materialIcon(u"delete", theme.colorScheme.error, 24));
        _delete->setIconSize(QSize(24, 24));
        _delete->setToolTip(u"Delete"_s);
        line->addWidget(_delete, 0, Qt::AlignVCenter);
        connect(_delete, &QToolButton::clicked, this, [this] {
            if (_controller)
                _controller->deleteFile(_details->file());
        });
        setFile(file, false);
    }

    void setFile(const ImportedFile &file, bool selected)
    {
        _title->setText(file.fileName());
        _details->setFile(file);
        // Repaints only when the selection changes, as the background is the one thing this card
        // paints itself.
        if (_selected != selected) {
            _selected = selected;
            update();
        }
    }

    [[nodiscard]] const ImportedFile &file() const { return _details->file(); }
    [[nodiscard]] ImportedFileDetails *details() const { return _details; }
    [[nodiscard]] bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = currentTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_selected ? theme.colorScheme.secondaryContainer : theme.cardColor);
        // Inset by one pixel on each side, which keeps the smoothed edge inside the widget: a 300
        // by 80 card is painted as 298 by 78.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the card is no tap, so a press can be taken back by dragging off; such
        // releases and other buttons go to the base class.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The tap may replace this row's list; the file is taken before.
            const ImportedFile tapped = file();
            _onTap(tapped);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    QPointer<ImportedFilesController> _controller;
    std::function<void(const ImportedFile &)> _onTap;
    QLabel *_title = nullptr;
    ImportedFileDetails *_details = nullptr;
    QToolButton *_delete = nullptr;
    bool _selected = false;
};

} // namespace imported_files_detail

using imported_files_detail::FileRow;

namespace {

Navigator *navigatorOf(const QWidget *widget)
{
    return Navigator::of(widget);
}

} // namespace

FileList::FileList(QWidget *parent)
    : QScrollArea(parent)
{
    // The controller may not be in reach while the list is being built, so the search is repeated
    // once the list is placed; ensureController() does nothing if the first search succeeded.
    Scope::onPlaced(this, [this] { ensureController(); });
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Made without a parent: setWidget() below takes ownership of it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    _count = new QLabel(content);
    _count->setFont(currentTheme(this).textTheme.titleSmall.font);
    column->addWidget(_count);
    _error = makeErrorLabel(content, currentTheme(this));
    column->addWidget(_error);
    _setAside = new QPushButton(u"Set the damaged store aside"_s, content);
    _setAside->setToolTip(u"Keeps the damaged store as a copy beside it and starts with an "
                          "empty one"_s);
    _setAside->setCursor(Qt::PointingHandCursor);
    // The outlined look of the app's other buttons on a message.
    const QColor primary = currentTheme(this).colorScheme.primary;
    _setAside->setStyleSheet(u"QPushButton { border: 1px solid %1; border-radius: 4px; color: %1;"
                             " padding: 8px 20px; background: transparent; }"
                             " QPushButton:pressed { background: %2; }"_s.arg(primary.name(),
                                 currentTheme(this).highlightColor.name(QColor::HexArgb)));
    _setAside->hide();
    connect(_setAside, &QPushButton::clicked, this, [this] {
        if (_controller)
            detach(_controller->setDamagedStoreAside());
    });
    column->addWidget(_setAside, 0, Qt::AlignLeft);
    _notice = new QLabel(content);
    _notice->setWordWrap(true);
    _notice->setTextFormat(Qt::PlainText);
    _notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _notice->hide();
    column->addWidget(_notice);
    _rows = new QVBoxLayout;
    _rows->setSpacing(8);
    column->addLayout(_rows);
    column->addStretch(1);
    setWidget(content);
    // Comes last because refresh() writes to the labels made above and parents new cards to
    // widget(), which is null until setWidget() has run.
    ensureController();
}

FileList::~FileList() = default;

void FileList::ensureController()
{
    if (_controller)
        return;
    // After a failed search _controller stays null and refresh() shows zero files and no messages;
    // a later call searches again.
    _controller = Scope::watch<ImportedFilesController>(this, &FileList::refresh);
    refresh();
}

void FileList::refresh()
{
    const QList<ImportedFile> files = _controller ? _controller->files() : QList<ImportedFile>();
    _count->setText(u"You have added "_s + QString::number(files.size()) + u" files"_s);
    const QString error = _controller ? _controller->storeError() : QString();
    _error->setText(error);
    _error->setVisible(!error.isEmpty());
    const bool damaged = _controller && _controller->storeIsDamaged();
    _setAside->setVisible(damaged);
    // damaged is true only with a controller, which makes the dereference valid. While loading,
    // the button shows but cannot start a second run.
    _setAside->setEnabled(damaged && !_controller->isLoading());
    const QString notice = _controller ? _controller->storeNotice() : QString();
    _notice->setText(notice);
    _notice->setVisible(!notice.isEmpty());
    // "0 files" under a store that could not be read would say that none were ever dropped.
    _count->setVisible(error.isEmpty() || !files.isEmpty());

    // Cards are kept by file id, so a file's card (and its open menu) outlives a refresh.
    QHash<qint64, FileRow *> existing;
    for (FileRow *row : std::as_const(_rowWidgets))
        existing.insert(row->file().id(), row);
    QList<FileRow *> rows;
    const qint64 selectedId = _controller ? _controller->selectedFile().id() : -1;
    for (const ImportedFile &file : files) {
        FileRow *row = existing.take(file.id());
        if (!row) {
            row = new FileRow(
                _controller, file, [this](const ImportedFile &tapped) { open(tapped); }, widget());
        }
        row->setFile(file, file.id() == selectedId);
        rows.append(row);
    }
    // Deleted later, not at once: this refresh may come from the card's own delete button, whose
    // click is still being handled. Until then the card is only hidden.
    for (FileRow *gone : std::as_const(existing))
        gone->deleteLater();
    for (FileRow *gone : std::as_const(existing))
        gone->hide();
    // Puts each card at its file's index and leaves those already there alone. With cards A, B, C
    // and A gone, A still sits in the layout until it is deleted: B is found at 1 and moved to 0,
    // giving B, A, C; C is found at 2 and moved to 1, giving B, C, A. A new card has index -1 and
    // is inserted the same way.
    for (int i = 0; i < rows.size(); ++i) {
        if (_rows->indexOf(rows.at(i)) != i) {
            _rows->removeWidget(rows.at(i));
            _rows->insertWidget(i, rows.at(i));
        }
        rows.at(i)->show();
    }
    _rowWidgets = rows;
}

QString FileList::countText() const
{
    return _count->text();
}

QString FileList::errorText() const
{
    // isHidden() tells whether the label itself was hidden, unlike isVisible(), which is also
    // false while the window is not shown.
    return _error->isHidden() ? QString() : _error->text();
}

QString FileList::noticeText() const
{
    return _notice->isHidden() ? QString() : _notice->text();
}

int FileList::rowCount() const
{
    return int(_rowWidgets.size());
}

QWidget *FileList::row(int index) const
{
    // value() gives a null pointer for an index out of range, so callers may get null instead of a
    // row.
    return _rowWidgets.value(index);
}

ImportedFileDetails *FileList::details(int index) const
{
    FileRow *row = _rowWidgets.value(index);
    return row ? row->details() : nullptr;
}

bool FileList::isRowSelected(int index) const
{
    FileRow *row = _rowWidgets.value(index);
    return row && row->isSelected();
}

void FileList::open(const ImportedFile &file)
{
    if (!_controller)
        return;
    // Notifies the listeners, so a refresh may run before the next line; file must stay valid
    // through it, which the copy made by the tapped card ensures.
    _controller->setSelectedFile(file);
    const MappingSource source = _controller->getSource(file);
    const MappingSource toRead = _controller->sourceToRead(file);
    // Each import controller is optional: one that is not found is skipped, and the page is still
    // pushed. The source is handed over first, so that the new page is opened after it.
    if (auto *columns = Scope::find<ColumnMappingsController>(this))
        handSourceTo(*columns, toRead);
    if (auto *fields = Scope::find<FieldsController>(this))
        handSourceTo(*fields, toRead);
    if (Navigator *navigator = navigatorOf(this))
        navigator->pushNamed(ImportedFilesController::routeFor(source));
}
