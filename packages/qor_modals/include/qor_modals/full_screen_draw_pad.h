#pragma once

#include <qor_modals/position_service.h>

#include <qor_core_support/x_file.h>

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DateTime;
class FullScreenAppBar;
class QLabel;
class QorSpinnerOverlay;
class QorActionButton;
class SignatureFile;
class SignatureInput;

/// A page on which the user signs by hand. Submitting stamps the signature with the time and
/// the device's position (when one was found in time) and hands the caller a file holding the
/// stamped image as BMP. The pad never closes itself: the caller pops its page from the
/// callbacks. The file is the pad's own and is removed with the pad, so a caller that uploads
/// it pops the page only once the upload is done.
class FullScreenDrawPad final : public QWidget
{
    Q_OBJECT
public:
    using SubmitCallback = std::function<void(const XFile &file)>;

    /// `fileName` names the file (without folders or extension); a unique part is added.
    FullScreenDrawPad(const QString &title, const QString &cancelLabel, const QString &submitLabel,
        const QString &fileName, SubmitCallback onSubmit, std::function<void()> onCancel,
        QWidget *parent = nullptr);
    ~FullScreenDrawPad() override;
    Q_DISABLE_COPY_MOVE(FullScreenDrawPad)

    /// The longest the search for a position may hold up the submit button; 10 s. Set it
    /// before the pad is first shown.
    void setPositionTimeLimit(std::chrono::milliseconds limit) { _positionTimeLimit = limit; }
    [[nodiscard]] std::chrono::milliseconds positionTimeLimit() const { return _positionTimeLimit; }

    [[nodiscard]] bool isLocationPending() const { return _isLocationPending; }
    [[nodiscard]] bool isWritingFile() const { return _isWritingFile; }
    [[nodiscard]] const std::optional<GeoPosition> &position() const { return _position; }
    /// The file the signature goes to; nothing when it could not be created.
    [[nodiscard]] std::optional<XFile> imageFile() const;
    /// The stamp a submit at `time` writes.
    [[nodiscard]] QString stampText(const DateTime &time) const;

    [[nodiscard]] SignatureInput *signatureInput() const { return _signature; }
    [[nodiscard]] QorActionButton *submitButton() const { return _submit; }
    [[nodiscard]] QorActionButton *cancelButton() const { return _cancel; }
    [[nodiscard]] QorSpinnerOverlay *spinner() const { return _spinner; }
    /// The line that says why a submit did not go through; empty when there is none.
    [[nodiscard]] QString message() const;

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _startPositionAttempt();
    QCoro::Task<> _determinePosition(PositionService *service);
    void _endPositionAttempt(std::optional<GeoPosition> position);
    void _setLocationIsPending();
    void _pressSubmit();
    QCoro::Task<> _submitImage();
    void _submitFailed(const QString &message);

    QString _title;
    SubmitCallback _onSubmit;
    std::function<void()> _onCancel;
    std::unique_ptr<SignatureFile> _imageFile;
    std::optional<GeoPosition> _position;
    bool _isLocationPending = true;
    bool _isWritingFile = false;
    bool _isOpened = false;
    std::chrono::milliseconds _positionTimeLimit = std::chrono::seconds(10);
    QTimer _positionTimer;
    QString _message;

    FullScreenAppBar *_appBar = nullptr;
    QWidget *_body = nullptr;
    SignatureInput *_signature = nullptr;
    QLabel *_messageLabel = nullptr;
    QorActionButton *_cancel = nullptr;
    QorActionButton *_submit = nullptr;
    QorSpinnerOverlay *_spinner = nullptr;
};
