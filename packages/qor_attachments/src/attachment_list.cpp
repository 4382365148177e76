/*
 * Shows attachments as a column of tiles, with the text of a failed upload above them. The list
 * and each tile look up their AttachmentsModel through Scope once they are placed, so both must
 * also work while they have none. Only the list listens to the model: on a change it matches its
 * tiles to the attachments by position and refreshes or replaces them. Clicks on a tile go the
 * other way, as a removal in the model, a picture page pushed on the Navigator, or a map.
 */
#include "qor_attachments/attachment_list.h"

#include "qor_attachments_log_p.h"

#include <qor_attachments/attachments_model.h>

#include <qor_attachment_logic/attachment_logic.h>
#include <qor_core_support/detach.h>
#include <qor_elements/thin_divider.h>
#include <qor_language/translate_in_view.h>
#include <qor_modals/full_screen_media.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_attachments {

namespace {

// Keeps the last two digits and pads with a zero, so 2024 gives "24" and 3 gives "03".
QString twoDigits(int value)
{
    return QString::number(value % 100).rightJustified(2, u'0');
}

} // namespace

QorAttachment::QorAttachment(const Attachment &attachment, QWidget *parent)
    : QWidget(parent)
    , _attachment(attachment)
{
    // The model is published by an ancestor, so it is looked up on placement rather than here. The
    // code that uses _model checks it for null first.
    Scope::onPlaced(this, [this] { findModel(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 10, 15, 0);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    _fileNameTitle = makeThemedLabel(this, 1);
    _delete = new QToolButton(this);
    _delete->setObjectName(u"deleteAttachment"_s);
    _delete->setAutoRaise(true);
    _delete->setCursor(Qt::PointingHandCursor);
    header->addWidget(_fileNameTitle, 1);
    header->addWidget(_delete);
    column->addLayout(header);

    _name = makeThemedLabel(this, 1);
    _name->setCursor(Qt::PointingHandCursor);
    // The label's clicks come through eventFilter, which compares the watched object with _name
    // and _location.
    _name->installEventFilter(this);
    column->addWidget(_name);

    auto *details = new QHBoxLayout;
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    auto *position = new QVBoxLayout;
    _locationTitle = makeThemedLabel(this, 1);
    _location = makeThemedLabel(this, 1);
    _location->setCursor(Qt::PointingHandCursor);
    _location->installEventFilter(this);
    position->addWidget(_locationTitle);
    position->addWidget(_location);
    auto *time = new QVBoxLayout;
    _timeTitle = makeThemedLabel(this, 1);
    _time = makeThemedLabel(this, 1);
    time->addWidget(_timeTitle);
    time->addWidget(_time);
    // The time takes the right half of the tile.
    details->addLayout(position, 1);
    details->addLayout(time, 1);
    column->addLayout(details);
    column->addSpacing(4);
    column->addWidget(new ThinDivider(this));

    connect(_delete, &QToolButton::clicked, this, [this] {
        if (_model)
            _model->removeAttachment(_attachment.id());
    });
    refresh();
}

QorAttachment::~QorAttachment() = default;

// Converts to local time before formatting as day-month-year and hour:minute. A local time of
// 14:07 on 5 March 2024 gives "05-03-24 14:07".
QString QorAttachment::uploadTimeText(const Attachment &attachment)
{
    const DateTime local = attachment.uploadDate().toLocal();
    return twoDigits(local.day()) + u'-' + twoDigits(local.month()) + u'-' + twoDigits(local.year())
        + u' ' + twoDigits(local.hour()) + u':' + twoDigits(local.minute());
}

// Sets the texts, icon and styles anew from the current theme, language and model. The labels hold
// copies of these values, so a change in any of the three shows only after another call.
void QorAttachment::refresh()
{
    const AppTheme &theme = currentTheme(this);
    const QColor primary = theme.colorScheme.primary;
    _fileNameTitle->setText(translateInView(this, u"attachments.file_name"_s));
    styleLabel(_fileNameTitle, theme.textTheme.titleMedium);
    _delete->setIcon(materialIcon(u"delete", primary, 24));
    _delete->setToolTip(translateInView(this, u"attachments.delete"_s, true));
    // Permission is asked again at each refresh and is not watched in between. Without a model the
    // button stays hidden, as there is nothing to delete through.
    _delete->setVisible(_model && _model->canEdit());

    _name->setText(_attachment.name());
    styleLabel(_name, theme.textTheme.displayMedium.withColor(primary));

    _locationTitle->setText(translateInView(this, u"location"_s));
    styleLabel(_locationTitle, theme.textTheme.titleMedium);
    if (_attachment.isLocationValid()) {
        _location->setText(translateInView(this, u"show_location_details"_s));
        styleLabel(_location, theme.textTheme.bodyMedium.withColor(primary));
    } else {
        _location->setText(u"-"_s);
        styleLabel(_location, theme.textTheme.bodyMedium.withColor(Qt::black));
    }
    _timeTitle->setText(translateInView(this, u"attachments.date_time"_s));
    styleLabel(_timeTitle, theme.textTheme.titleMedium);
    _time->setText(uploadTimeText(_attachment));
    styleLabel(_time, theme.textTheme.bodyMedium);
}

// Hands the picture page a path relative to the server's folder, not the stored address. Without a
// navigator or a model the click does nothing.
void QorAttachment::openMedia()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !_model)
        return;
    const QString path = _model->imagePath(_attachment);
    // The path is empty when the model refuses the address, so the page is not pushed and only the
    // log tells why.
    if (path.isEmpty()) {
        qCWarning(lcAttachments) << "An attachment address that does not lead to the server's "
                                    "files was not opened";
        return;
    }
    navigator->push(std::make_unique<FullScreenMedia>(
        path, _attachment.name(), _attachment.uploadDate().toIso8601String()));
}

void QorAttachment::openLocation()
{
    const Geolocation &location = _attachment.location();
    // The click handler cannot wait for the map, so the task runs detached. A failure arrives as
    // an exception pointer and has to be rethrown to get at its message.
    detach(showOnMap(location.latitude(), location.longitude()), [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            qCWarning(lcAttachments) << "The map could not be opened:" << e.what();
        }
    });
}

// Runs at each placement but looks for a model only until one is found. The refresh then brings in
// what depends on it, such as the delete button.
void QorAttachment::findModel()
{
    if (!_model) {
        _model = Scope::find<AttachmentsModel>(this);
        if (_model)
            refresh();
    }
    // The diagnostic read goes with the tile's first placement, never with a refresh.
    if (_model && !_readStarted) {
        // Set before the task starts, so being placed again does not begin a second read.
        _readStarted = true;
        detach(_model->read(_attachment));
    }
}

bool QorAttachment::event(QEvent *event)
{
    // The base class handles the change first, then the labels take their fonts and colours from
    // the theme again.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
    return handled;
}

bool QorAttachment::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of the left button only. The base filter returns false, so the label
    // still receives the event itself.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == _name)
            openMedia();
        else if (watched == _location)
            openLocation();
    }
    return QWidget::eventFilter(watched, event);
}

void QorAttachment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is white whatever the palette says.
    painter.fillRect(rect(), Qt::white);
}

QorAttachmentList::QorAttachmentList(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { findModel(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(15, 8, 15, 8);
    _error = makeThemedLabel(this);
    _error->setObjectName(u"uploadError"_s);
    // Hidden until refresh finds an error in the model.
    _error->hide();
    errorRow->addWidget(_error);
    column->addLayout(errorRow);
    // The tiles have a layout of their own, so a tile's index in it equals its index in _tiles,
    // whatever stands above or below.
    _tilesLayout = new QVBoxLayout;
    _tilesLayout->setContentsMargins(0, 0, 0, 0);
    _tilesLayout->setSpacing(0);
    column->addLayout(_tilesLayout);
    // Takes up the spare height, which keeps the tiles together at the top.
    column->addStretch(1);
}

QorAttachmentList::~QorAttachmentList() = default;

// The pointers are in list order and stay owned by the list. An entry is null if its tile was
// destroyed from elsewhere, and a later refresh may delete the others.
QList<QorAttachment *> QorAttachmentList::tiles() const
{
    QList<QorAttachment *> tiles;
    for (const QPointer<QorAttachment> &tile : _tiles)
        tiles << tile.data();
    return tiles;
}

// Unlike a tile, the list looks again at each placement and changes over when it finds another
// model. Finding none counts as a change too and empties the list.
void QorAttachmentList::findModel()
{
    AttachmentsModel *model = Scope::find<AttachmentsModel>(this);
    if (model == _model)
        return;
    // The old connection goes first, otherwise the former model would keep refreshing this list.
    disconnect(_modelConnection);
    _model = model;
    if (_model)
        _modelConnection
            = connect(_model, &ChangeNotifier::changed, this, &QorAttachmentList::refresh);
    refresh();
}

// Matches by position, not by searching. When a2 is removed from a1, a2, a3, the first tile stays,
// the second is replaced by a new tile for a3, and the old third tile is deleted as surplus.
void QorAttachmentList::refresh()
{
    const QList<Attachment> attachments = _model ? _model->attachments() : QList<Attachment> {};
    // A tile stays while it shows the same attachment at the same place, so its diagnostic
    // read and its state are not started again by every change of the list.
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        const bool same = std::size_t(i) < _tiles.size() && _tiles[i]
            && _tiles[i]->attachment().isSameObject(attachments[i]);
        if (same) {
            _tiles[i]->refresh();
            continue;
        }
        auto *tile = new QorAttachment(attachments[i], this);
        if (std::size_t(i) < _tiles.size()) {
            // Deleting the widget also takes it out of the layout, so the new tile can be inserted
            // at the same index. If the tile is already gone the pointer is null and the delete
            // does nothing.
            delete _tiles[i].data();
            _tiles[i] = tile;
        } else {
            _tiles.emplace_back(tile);
        }
        _tilesLayout->insertWidget(int(i), tile);
    }
    // Surplus tiles are dropped from the end, since the loop above has already put the right ones
    // in front.
    while (_tiles.size() > std::size_t(attachments.size())) {
        delete _tiles.back().data();
        _tiles.pop_back();
    }

    const AppTheme &theme = currentTheme(this);
    const QString error = _model ? _model->uploadError() : QString();
    // The model keeps the error as a translation key, so it is translated here at each refresh. An
    // empty key is not looked up.
    _error->setText(error.isEmpty() ? QString() : translateInView(this, error, true));
    styleLabel(_error, theme.textTheme.bodyMedium.withColor(theme.colorScheme.error));
    _error->setVisible(!error.isEmpty());
}

} // namespace qor_attachments
