/*
 * Collects a handwritten signature, looks for the device's position in the meantime, and hands the
 * caller a stamped image file. The first show starts one position attempt, and submit stays
 * inactive until that attempt ends by answer, refusal, error or timer. A submit then renders the
 * strokes to PNG, writes them on a worker thread, stamps the image and overwrites the file before
 * calling back. Two flags, one for the pending position and one for the running write, steer this;
 * refresh() copies them and the message into the widgets, so it follows each change of state.
 */
#include <qor_modals/full_screen_draw_pad.h>

#include <qor_modals/signature_file.h>
#include <qor_modals/signature_image.h>
#include <qor_modals/signature_input.h>
#include <qor_modals/signature_stamp.h>

#include "full_screen_app_bar_p.h"
#include "qor_modals_log_p.h"

#include <qor_buttons/action_button.h>
#include <qor_core_support/date_time.h>
#include <qor_core_support/detach.h>
#include <qor_elements/qor_spinner_overlay.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString drawFirstMessage()
{
    return QStringLiteral("Draw a signature first.");
}
QString notSavedMessage()
{
    return QStringLiteral("The signature could not be saved. Try again.");
}
} // namespace

FullScreenDrawPad::FullScreenDrawPad(const QString &title, const QString &cancelLabel,
    const QString &submitLabel, const QString &fileName, SubmitCallback onSubmit,
    std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , _title(title)
    , _onSubmit(std::move(onSubmit))
    , _onCancel(std::move(onCancel))
    , _imageFile(std::make_unique<SignatureFile>(fileName))
{
    // One shot is enough: a pad makes a single attempt, and its end stops the timer.
    _positionTimer.setSingleShot(true);
    connect(&_positionTimer, &QTimer::timeout, this, [this] { _endPositionAttempt(std::nullopt); });

    const auto cancel = [this] {
        if (_onCancel)
            _onCancel();
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _appBar = new FullScreenAppBar(title, cancel, this);
    column->addWidget(_appBar);

    _body = new QWidget(this);
    _body->setObjectName(QStringLiteral("body"));
    column->addWidget(_body, 1);
    auto *bodyColumn = new QVBoxLayout(_body);
    bodyColumn->setContentsMargins(8, 8, 8, 8);
    bodyColumn->setSpacing(8);

    _signature = new SignatureInput(_body);
    bodyColumn->addWidget(_signature, 1);

    _messageLabel = new QLabel(_body);
    _messageLabel->setObjectName(QStringLiteral("message"));
    _messageLabel->setTextFormat(Qt::PlainText);
    _messageLabel->setWordWrap(true);
    _messageLabel->hide();
    bodyColumn->addWidget(_messageLabel);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _cancel = new QorActionButton(cancelLabel, cancel, _body);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _submit = new QorActionButton(
        submitLabel, [this] { _pressSubmit(); }, _body);
    _submit->setObjectName(QStringLiteral("submitButton"));
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_submit, 1);
    bodyColumn->addLayout(buttons);

    // The overlay keeps to its parent's size by itself.
    _spinner = new QorSpinnerOverlay(50, 2, _body);
    _spinner->setObjectName(QStringLiteral("spinner"));
    _spinner->hide();

    // The message goes once there is a stroke again. A change that leaves the pad empty keeps it,
    // so "Draw a signature first." stays readable until the user draws.
    connect(_signature, &SignatureInput::strokesChanged, this, [this] {
        if (!_message.isEmpty() && !_signature->isEmpty()) {
            _message.clear();
            refresh();
        }
    });
    refresh();
}

// Defined here because the header only declares SignatureFile, and the unique_ptr needs the
// complete type to delete it.
FullScreenDrawPad::~FullScreenDrawPad() = default;

// The path is known from construction on, so a valid result does not mean that a signature has
// been written yet.
std::optional<XFile> FullScreenDrawPad::imageFile() const
{
    if (!_imageFile->isValid())
        return std::nullopt;
    return XFile {_imageFile->path()};
}

QString FullScreenDrawPad::stampText(const DateTime &time) const
{
    return signatureStampText(time, _position);
}

QString FullScreenDrawPad::message() const
{
    return _message;
}

void FullScreenDrawPad::refresh()
{
    (void)Scope::watch<ActiveTheme>(this, &FullScreenDrawPad::refresh);
    const AppTheme &theme = currentTheme(this);
    _appBar->refresh();
    _signature->refresh();

    _submit->setActive(!_isLocationPending);
    _messageLabel->setText(_message);
    _messageLabel->setFont(theme.textTheme.bodyMedium.font);
    QPalette palette = _messageLabel->palette();
    palette.setColor(QPalette::WindowText, theme.colorScheme.error);
    _messageLabel->setPalette(palette);
    _messageLabel->setVisible(!_message.isEmpty());

    // Raised only when it is about to appear, so that it covers its siblings in the body; the app
    // bar lies outside the body and its close icon stays reachable.
    if (_isWritingFile && !_spinner->isVisible())
        _spinner->raise();
    _spinner->setVisible(_isWritingFile);
}

// Runs on every show, for instance when a page above is popped; _isOpened keeps the search to the
// first one.
void FullScreenDrawPad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The position service is found in the view tree, which the pad only knows once it is in it.
    if (!_isOpened) {
        _isOpened = true;
        _startPositionAttempt();
    }
}

// Without a service the attempt ends at once, which activates submit and leaves the stamp without
// a position.
void FullScreenDrawPad::_startPositionAttempt()
{
    PositionService *service = Scope::find<PositionService>(this);
    if (!service) {
        _setLocationIsPending();
        return;
    }
    // The service may never answer; the attempt ends on this timer whatever it does.
    _positionTimer.start(_positionTimeLimit);
    // The coroutine may finish after the pad is gone, so the error handler goes through a guarded
    // pointer.
    QPointer<FullScreenDrawPad> self(this);
    detach(_determinePosition(service), [self](std::exception_ptr) {
        qCInfo(lcModals) << "the position could not be determined; the signature goes without";
        if (self)
            self->_endPositionAttempt(std::nullopt);
    });
}

// After each wait the pad may have been deleted or the timer may have ended the attempt. `self` is
// therefore tested first, before any member is read, and a finished attempt asks the user nothing
// more.
QCoro::Task<> FullScreenDrawPad::_determinePosition(PositionService *service)
{
    QPointer<FullScreenDrawPad> self(this);
    PermissionStatus status = co_await service->checkPermission();
    if (!self || !_isLocationPending)
        co_return;
    if (status == PermissionStatus::denied) {
        status = co_await service->requestPermission();
        if (!self || !_isLocationPending)
            co_return;
    }
    if (status == PermissionStatus::denied || status == PermissionStatus::deniedForever) {
        _endPositionAttempt(std::nullopt);
        co_return;
    }
    // The timer has been running since before the permission questions, so it bounds the whole
    // attempt. With 10 s and 4 s spent on permission, the service still gets a limit of 10 s, but
    // the pad stops waiting after 6.
    std::optional<GeoPosition> position = co_await service->currentPosition(_positionTimeLimit);
    if (!self)
        co_return;
    _endPositionAttempt(position);
}

// The first outcome wins. An answer that arrives after the timer is dropped, so the position
// cannot change once submit is active.
void FullScreenDrawPad::_endPositionAttempt(std::optional<GeoPosition> position)
{
    if (!_isLocationPending)
        return;
    _position = position;
    _setLocationIsPending();
}

// Ends the pending state, whatever the outcome was: clears the flag and lets refresh() activate
// submit.
void FullScreenDrawPad::_setLocationIsPending()
{
    _positionTimer.stop();
    _isLocationPending = false;
    refresh();
}

void FullScreenDrawPad::_pressSubmit()
{
    // An inactive action button still reports presses.
    if (_isLocationPending || _isWritingFile)
        return;
    // Set before the coroutine starts, so a second press during the write is turned away above.
    _isWritingFile = true;
    _message.clear();
    refresh();
    QPointer<FullScreenDrawPad> self(this);
    detach(_submitImage(), [self](std::exception_ptr) {
        qCWarning(lcModals) << "writing the signature failed";
        if (self)
            self->_submitFailed(notSavedMessage());
    });
}

// Failures reach the user through _submitFailed(), which also frees the button. On success
// _isWritingFile stays set: the spinner remains and further presses do nothing while the caller
// uses the file.
QCoro::Task<> FullScreenDrawPad::_submitImage()
{
    QPointer<FullScreenDrawPad> self(this);
    // A file that could not be created at construction is first reported here.
    if (!_imageFile->isValid()) {
        _submitFailed(notSavedMessage());
        co_return;
    }
    const QColor ink = currentTheme(this).textTheme.bodyMedium.color;
    // Rendered before the first wait, so strokes added during the write do not get into this
    // image.
    const QByteArray png = renderSignaturePng(_signature->strokes(), ink);
    if (png.isEmpty()) {
        _submitFailed(drawFirstMessage());
        co_return;
    }
    // Copied, because the SignatureFile that owns the path goes with the pad.
    const QString path = _imageFile->path();
    const bool written = co_await writeFileInBackground(path, png);
    if (!self)
        co_return;
    if (!written) {
        qCWarning(lcModals) << "cannot write the signature file" << path;
        _submitFailed(notSavedMessage());
        co_return;
    }
    // Stamps the PNG still in memory rather than reading the file back; the time is that of this
    // step, not of the press.
    const std::optional<QByteArray> stamped
        = stampedSignatureBmp(png, stampText(DateTime::now()), ink, stampFont());
    // Written on this thread on purpose of order: with no wait between here and the callback, the
    // pad needs no further check.
    if (!stamped || !writeFileNow(path, *stamped)) {
        qCWarning(lcModals) << "cannot stamp the signature file" << path;
        _submitFailed(notSavedMessage());
        co_return;
    }
    // Last step, since the callback may pop this page.
    if (_onSubmit)
        _onSubmit(XFile {path});
}

// Makes submit usable again and shows the reason; the strokes are kept for another try.
void FullScreenDrawPad::_submitFailed(const QString &message)
{
    _isWritingFile = false;
    _message = message;
    refresh();
}
