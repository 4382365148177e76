#pragma once

#include <qor_core_support/x_file.h>

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class FileDropChannel;
class ImportedFilesController;

/// The drop area: files dragged over the host window light it up, dropped files go to the
/// controller, and a click chooses files through the file selector.
class Dropzone final : public QWidget
{
    Q_OBJECT
public:
    explicit Dropzone(QWidget *parent = nullptr);
    ~Dropzone() override;

    [[nodiscard]] bool isDragging() const { return _isDragging; }
    [[nodiscard]] QString caption() const;
    /// Hands the files to the controller above; ignored there while it loads.
    void acceptFiles(const QList<XFile> &files);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ensureConnected();
    void setDragging(bool dragging);

    QPointer<ImportedFilesController> _controller;
    QPointer<FileDropChannel> _channel;
    bool _isDragging = false;
    // 0 shows the resting colours, 1 those of a drag.
    QVariantAnimation _fade;
    qreal _dragLevel = 0;
};
