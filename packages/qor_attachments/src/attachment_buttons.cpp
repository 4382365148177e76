/*
 * Shows three round buttons and turns a click into a file for the owner's callback. The gallery
 * and camera buttons both go through the picture picker and handOver(), which starts the callback
 * as a detached task. The signature button pushes a drawing page instead, and its submit handler
 * runs the callback through submitSignature(), which closes the page afterwards. Failures of the
 * callback's task end in the log, not at the user. Colours, icons, texts and the camera's
 * availability are set together in refresh(), which runs at construction, on placement and on
 * palette changes.
 */
#include "qor_attachments/attachment_buttons.h"

#include "qor_attachments_log_p.h"

#include <qor_core_support/detach.h>
#include <qor_language/translate_in_view.h>
#include <qor_modals/full_screen_draw_pad.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QCameraDevice>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMediaDevices>
#include <QPointer>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_attachments {

namespace {

constexpr int buttonSize = 56;

// Blocks in the file dialog until the user is done; a cancelled dialog gives an empty path, which
// handOver() ignores.
QString pickFromPictures(QWidget *parent)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileDialog::getOpenFileName(parent,
        translateInView(parent, u"attachments.open_gallery"_s, true), pictures,
        u"Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.heic *.tif *.tiff)"_s);
}

// The last stop for errors of tasks nobody awaits. Rethrowing is how the message is got out of the
// pointer, so the pointer must not be null.
void logFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcAttachments).noquote() << u"catch "_s + QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcAttachments) << "catch an unknown error";
    }
}

// The pad owns its file and removes it when it goes, so its page closes only once the file
// has been handed over.
QCoro::Task<> submitSignature(QorAttachmentButtons::FileCallback onFile, XFile file,
    QPointer<Navigator> navigator, QPointer<QWidget> pad)
{
    // A failed hand-over is logged here instead of leaving the coroutine, so the page closes in
    // that case as well.
    try {
        co_await onFile(std::move(file));
    } catch (...) {
        logFailure(std::current_exception());
    }
    // The user may have left the page during the await, which is why both pointers are guarded and
    // the pad must still be the current page. Popping without that check could close some other
    // page.
    if (navigator && pad && navigator->currentPage() == pad)
        navigator->pop();
}

QToolButton *makeRoundButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(buttonSize, buttonSize);
    button->setIconSize(QSize(28, 28));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QorAttachmentButtons::QorAttachmentButtons(FileCallback onFile, QWidget *parent)
    : QWidget(parent)
    , _onFile(std::move(onFile))
    , _pickPicture(&pickFromPictures)
{
    Scope::onPlaced(this, [this] { refresh(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 10, 15, 10);
    // Each column has stretch 2 and each of the four gaps stretch 1, ten parts in total, so a
    // column gets about a fifth of the row as far as minimum sizes allow.
    auto addColumn = [this, row](QToolButton *button, ElidingLabel *text) {
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(button, 0, Qt::AlignHCenter);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        row->addStretch(1);
        row->addLayout(column, 2);
    };
    _gallery = makeRoundButton(this, u"openGallery"_s);
    _galleryText = makeThemedLabel(this, 2);
    addColumn(_gallery, _galleryText);
    _camera = makeRoundButton(this, u"openCamera"_s);
    _cameraText = makeThemedLabel(this, 2);
    addColumn(_camera, _cameraText);
    _drawPad = makeRoundButton(this, u"openDrawPad"_s);
    _drawPadText = makeThemedLabel(this, 2);
    addColumn(_drawPad, _drawPadText);
    row->addStretch(1);

    connect(_gallery, &QToolButton::clicked, this, &QorAttachmentButtons::openGallery);
    connect(_camera, &QToolButton::clicked, this, &QorAttachmentButtons::openCamera);
    connect(_drawPad, &QToolButton::clicked, this, &QorAttachmentButtons::openDrawPad);
    refresh();
}

QorAttachmentButtons::~QorAttachmentButtons() = default;

void QorAttachmentButtons::setPicturePicker(PicturePicker picker)
{
    // An empty picker brings the file dialog back, so _pickPicture can be called without a check.
    _pickPicture = picker ? std::move(picker) : PicturePicker(&pickFromPictures);
}

// Asks the system anew at each call; the button shows the answer of the last refresh().
bool QorAttachmentButtons::hasCamera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void QorAttachmentButtons::handOver(const QString &path)
{
    if (path.isEmpty() || !_onFile)
        return;
    // Nobody waits for the callback's task, so the buttons stay usable while it runs and an error
    // it raises goes to logFailure.
    detach(_onFile(XFile {path}), &logFailure);
}

void QorAttachmentButtons::openGallery()
{
    handOver(_pickPicture(this));
}

// The check is repeated here because this method is public and the camera may have gone since the
// button was last refreshed.
void QorAttachmentButtons::openCamera()
{
    // Photos are taken with the system's camera application; the button then picks the photo
    // from the pictures, where that application saves it.
    if (!hasCamera())
        return;
    handOver(_pickPicture(this));
}

void QorAttachmentButtons::openDrawPad()
{
    QPointer<Navigator> navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The submit handler has to exist before the pad it refers to, so it shares this slot, which
    // is filled once the pad is made.
    auto page = std::make_shared<QPointer<QWidget>>();
    // Captures a copy of the callback rather than the buttons, so a signature can still be handed
    // over if the buttons are destroyed while the pad is open.
    FullScreenDrawPad::SubmitCallback onSubmit
        = [onFile = _onFile, navigator, page](const XFile &file) {
              if (onFile)
                  detach(submitSignature(onFile, file, navigator, *page), &logFailure);
          };
    auto pad = std::make_unique<FullScreenDrawPad>(
        translateInView(this, u"attachments.header_add_signature"_s, true),
        translateInView(this, u"attachments.button_cancel_signature"_s, true),
        translateInView(this, u"attachments.button_save_signature"_s, true),
        translateInView(this, u"attachments.file_name_signature"_s), std::move(onSubmit),
        [navigator] {
            if (navigator)
                navigator->pop();
        });
    *page = pad.get();
    // The slot must be filled before this move, which gives the page away and leaves pad empty.
    navigator->push(std::move(pad));
}

void QorAttachmentButtons::refresh()
{
    const AppTheme &theme = currentTheme(this);
    const QColor primary = theme.colorScheme.primary;
    const QColor onPrimary = theme.colorScheme.onPrimary;
    // The radius is half the button size, 56 / 2 = 28, which turns the square button into a
    // circle.
    const QString look = u"QToolButton { background: %1; border: none; border-radius: %2px; }"
                         "QToolButton:disabled { background: %3; }"_s.arg(primary.name())
                             .arg(buttonSize / 2)
                             .arg(theme.disabledColor.name());
    const struct
    {
        QToolButton *button;
        ElidingLabel *text;
        QStringView icon;
        QString key;
    } buttons[] = {{_gallery, _galleryText, u"attach_file", u"attachments.open_gallery"_s},
        {_camera, _cameraText, u"photo_camera", u"attachments.open_camera"_s},
        {_drawPad, _drawPadText, u"edit", u"attachments.open_drawpad"_s}};
    for (const auto &entry : buttons) {
        entry.button->setStyleSheet(look);
        entry.button->setIcon(materialIcon(entry.icon, onPrimary, 28));
        entry.text->setText(translateInView(this, entry.key, true));
        styleLabel(entry.text, theme.textTheme.bodySmall);
    }
    const bool camera = hasCamera();
    _camera->setEnabled(camera);
    // The empty text clears the hint of an earlier refresh once a camera is present.
    _camera->setToolTip(
        camera ? QString() : translateInView(this, u"attachments.no_camera"_s, true));
}

bool QorAttachmentButtons::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The colours are written into the style sheets and icons, so a palette change does not reach
    // them until they are built again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    return handled;
}

} // namespace qor_attachments
