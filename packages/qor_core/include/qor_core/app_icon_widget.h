#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

/// The application's icon in a box of the window's size times a factor, following the
/// window's size over 500 ms. The image is decoded for the window's device pixel ratio and
/// decoded again when the widget moves to a screen of another ratio.
class AppIconWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit AppIconWidget(double sizeFactor, QWidget *parent = nullptr);
    ~AppIconWidget() override;
    Q_DISABLE_COPY_MOVE(AppIconWidget)

    /// The resource path of the application icon.
    [[nodiscard]] static QString assetPath();

    [[nodiscard]] double sizeFactor() const { return _sizeFactor; }
    void setSizeFactor(double sizeFactor);
    /// The largest box the icon may take, whatever the window's size (a square it stands in).
    void setBound(const QSize &bound);
    /// The size the box is at or animating to.
    [[nodiscard]] QSize targetSize() const { return _target; }
    [[nodiscard]] const QImage &image() const { return _image; }

    [[nodiscard]] QSize sizeHint() const override { return _target; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followWindow(bool animate);
    void resolveImage();

    double _sizeFactor;
    QSize _target;
    QSize _bound;
    QImage _image;
    qreal _imageRatio = 0;
    QVariantAnimation *_animation = nullptr;
};
