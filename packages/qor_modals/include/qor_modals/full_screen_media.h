#pragma once

#include <QImage>
#include <QWidget>

class DetailImage;
class FullScreenAppBar;
class QLabel;
class ZoomPanArea;

/// A page that shows one picture of the service large, with its title and caption, over a
/// blurred copy of the page it was opened from. Wheel zooms, dragging pans; the close icon or
/// a click anywhere closes the page (pops it from the navigator it is on).
class FullScreenMedia final : public QWidget
{
    Q_OBJECT
public:
    /// `imagePath` is relative to the server's base address.
    FullScreenMedia(const QString &imagePath, const QString &title, const QString &caption,
        QWidget *parent = nullptr);
    ~FullScreenMedia() override;
    Q_DISABLE_COPY_MOVE(FullScreenMedia)

    [[nodiscard]] DetailImage *image() const { return _image; }
    [[nodiscard]] QWidget *viewer() const;
    [[nodiscard]] QWidget *appBar() const;
    [[nodiscard]] qreal zoom() const;
    /// The blurred picture of the page beneath; null when there was none.
    [[nodiscard]] const QImage &backdrop() const { return _backdrop; }

    /// Pops this page when it is the top page of the navigator above it.
    void closePage();
    void refresh();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void takeBackdrop();

    FullScreenAppBar *_appBar = nullptr;
    ZoomPanArea *_viewer = nullptr;
    DetailImage *_image = nullptr;
    QLabel *_caption = nullptr;
    QImage _backdrop;
};
