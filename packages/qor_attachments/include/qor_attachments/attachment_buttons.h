#pragma once

#include <qor_core_support/x_file.h>

#include <QCoro/QCoroTask>

#include <QWidget>

#include <functional>

class ElidingLabel;
class QToolButton;

namespace qor_attachments {

/// The three ways to add a file: a picture from the computer's pictures, a photo from the
/// camera and a signature drawn on the signature pad. Each chosen file goes to the file
/// callback; the signature pad's page stays until its file has been handed over, since the
/// pad removes its file when it goes.
class QorAttachmentButtons final : public QWidget
{
    Q_OBJECT
public:
    using FileCallback = std::function<QCoro::Task<>(XFile file)>;
    /// Asks the user for a picture file: its path, or the empty text when none was chosen.
    using PicturePicker = std::function<QString(QWidget *parent)>;

    explicit QorAttachmentButtons(FileCallback onFile, QWidget *parent = nullptr);
    ~QorAttachmentButtons() override;
    Q_DISABLE_COPY_MOVE(QorAttachmentButtons)

    [[nodiscard]] QToolButton *galleryButton() const { return _gallery; }
    [[nodiscard]] QToolButton *cameraButton() const { return _camera; }
    [[nodiscard]] QToolButton *drawPadButton() const { return _drawPad; }

    /// Replaces the file dialog over the user's pictures folder.
    void setPicturePicker(PicturePicker picker);
    /// Whether a camera can be used; a machine without one gets a disabled camera button that
    /// says why.
    [[nodiscard]] static bool hasCamera();

    void openGallery();
    void openCamera();
    /// Pushes the signature pad's page onto the navigator above the buttons.
    void openDrawPad();
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    void handOver(const QString &path);

    FileCallback _onFile;
    PicturePicker _pickPicture;
    QToolButton *_gallery = nullptr;
    QToolButton *_camera = nullptr;
    QToolButton *_drawPad = nullptr;
    ElidingLabel *_galleryText = nullptr;
    ElidingLabel *_cameraText = nullptr;
    ElidingLabel *_drawPadText = nullptr;
};

} // namespace qor_attachments
