/*
 * Paints a clickable drop area and passes dropped or chosen files to the ImportedFilesController
 * in scope. ensureConnected() finds that controller and the FileDropChannel, and may run
 * repeatedly until both exist. Files from either route go through acceptFiles(), while drags move
 * _dragLevel between 0 and 1, the level by which paintEvent() blends its colours.
 */
#include "imported_files/dropzone.h"

#include "imported_files/file_drop_channel.h"
#include "imported_files/imported_files_controller.h"
#include "imported_files_log_p.h"

#include <failure_log/failure_log.h>
#include <orvane_engine/messenger.h>
#include <qor_core_support/detach.h>
#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animation.h>
#include <view_framework/scope.h>

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QString captionKey = u"orvane.files_dropzone"_s;
constexpr int iconSize = 100;

// Blends each channel, alpha included, in a straight line: level 0 gives the first colour, 1 the
// second, and 0.5 turns 0.2 and 0.8 into 0.5.
QColor mix(const QColor &from, const QColor &to, qreal level)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * level),
        float(from.greenF() + (to.greenF() - from.greenF()) * level),
        float(from.blueF() + (to.blueF() - from.blueF()) * level),
        float(from.alphaF() + (to.alphaF() - from.alphaF()) * level));
}

} // namespace

Dropzone::Dropzone(QWidget *parent)
    : QWidget(parent)
{
    // The scope may not be reachable yet during construction, so the lookup is repeated when the
    // widget is placed.
    Scope::onPlaced(this, [this] { ensureConnected(); });
    setFixedHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    _fade.setDuration(expandDurationMs);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _dragLevel = value.toReal();
        update();
    });
    ensureConnected();
}

Dropzone::~Dropzone() = default;

void Dropzone::ensureConnected()
{
    // Done before the channel check, so a controller missing earlier is still found after the
    // channel has been connected.
    if (!_controller)
        _controller = Scope::find<ImportedFilesController>(this);
    // Connecting a second time would handle each drop twice.
    if (_channel)
        return;
    _channel = FileDropChannel::of(Scope::find<Messenger>(this));
    if (!_channel)
        return;
    // Drags over the whole host window count: the window is the plugin's drop target.
    connect(_channel, &FileDropChannel::entered, this, [this] { setDragging(true); });
    connect(_channel, &FileDropChannel::exited, this, [this] { setDragging(false); });
    connect(_channel, &FileDropChannel::dropped, this, [this](const QList<XFile> &files) {
        setDragging(false);
        acceptFiles(files);
    });
}

void Dropzone::setDragging(bool dragging)
{
    // A repeated signal must not restart a fade that is already under way.
    if (_isDragging == dragging)
        return;
    _isDragging = dragging;
    _fade.stop();
    // Starts from the level now shown, so a drag that leaves at 0.4 fades from 0.4 to 0 without a
    // jump.
    _fade.setStartValue(_dragLevel);
    _fade.setEndValue(dragging ? 1.0 : 0.0);
    _fade.start();
}

void Dropzone::acceptFiles(const QList<XFile> &files)
{
    if (!_controller || files.isEmpty())
        return;
    // Nothing waits for the storing to end, so a failure is reported only through this handler.
    detach(_controller->acceptFiles(files), [](std::exception_ptr error) {
        logFailure(lcImportedFiles, "storing dropped files failed", error);
    });
}

QString Dropzone::caption() const
{
    if (auto *language = Scope::find<LanguageModel>(this))
        return language->translate(captionKey);
    if (auto *language = Scope::find<LocalizedLanguageModel>(this))
        return language->translate(captionKey);
    // With neither model in scope the key itself is shown.
    return captionKey;
}

void Dropzone::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), mix(theme.primaryColor, theme.colorScheme.onPrimary, _dragLevel));
    const QColor ink = mix(theme.colorScheme.onSecondary, theme.colorScheme.secondary, _dragLevel);

    const TextStyle &style = theme.textTheme.titleLarge;
    painter.setFont(style.font);
    const int textHeight = painter.fontMetrics().height();
    // The icon gives way to the caption but stays at least 24 high. At height 150 with text 30
    // high, 112 is free, so the icon is 100 and top is 10.
    const int shownIcon = std::min(iconSize, std::max(24, height() - textHeight - 8));
    const int top = (height() - shownIcon - textHeight) / 2;
    painter.setPen(ink);
    painter.drawText(QRect(0, top + shownIcon, width(), textHeight), Qt::AlignCenter, caption());
    painter.setFont(materialIconFont(shownIcon));
    painter.drawText(
        QRect(0, top, width(), shownIcon), Qt::AlignCenter, materialGlyph(u"cloud_upload"));
}

void Dropzone::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons, and clicks made before a channel is found, are left to the base class.
    if (event->button() != Qt::LeftButton || !_channel) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _channel->chooseFiles(this, [this](QList<XFile> files) { acceptFiles(files); });
}
