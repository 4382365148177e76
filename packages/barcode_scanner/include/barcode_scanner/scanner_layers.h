#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QVariantAnimation;

namespace barcode_scanner {

class ScannerController;

/// The eight corner brackets of a box w × h: arms of length h / 8 and `thickness` wide, filled
/// as one union.
[[nodiscard]] QPainterPath cornersPath(qreal width, qreal height, qreal thickness);

/// Darkens the view with black at 54 % except the scan window, which stays clear.
class ScannerOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit ScannerOverlay(QWidget *parent = nullptr);
    void setScanWindow(const QRect &window);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect _window;
};

/// The bright bar of the sweep: a flash colour fading into the theme's disabled colour, from
/// its leading edge. It flashes once when first shown and again on highlight().
class SweepBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int barHeight = 80;

    SweepBar(QColor primaryColor, QColor highlightColor, QWidget *parent = nullptr);
    ~SweepBar() override;

    /// Restarts the flash from the resting colour.
    void highlight();
    /// The bar moves down: its bright edge is the lower one.
    void setReversed(bool reversed);
    [[nodiscard]] bool isReversed() const { return _reversed; }
    [[nodiscard]] QColor currentColor() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_flash = nullptr;
    bool _reversed = false;
    bool _flashedOnce = false;
};

/// The sweep: the bar moves up and down inside the scan window without end, until toggled off.
class ScannerAnimation final : public QWidget
{
    Q_OBJECT
public:
    ScannerAnimation(ScannerController *controller, QWidget *parent = nullptr);
    ~ScannerAnimation() override;

    void setScanWindow(const QRect &window);
    /// Stops the sweep when it runs; restarts it from the top of its pass when stopped.
    void toggle();
    [[nodiscard]] bool isStopped() const { return _stopped; }
    [[nodiscard]] qreal value() const;
    [[nodiscard]] bool isRunningBackwards() const;
    [[nodiscard]] SweepBar *bar() const { return _bar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void runBackwardsFromEnd();
    void placeBar();

    QWidget *_clip = nullptr;
    SweepBar *_bar = nullptr;
    QVariantAnimation *_sweep = nullptr;
    bool _stopped = false;
};

/// The four corner brackets around the scan window; they flash on highlight().
class ScannerCrossHairs final : public QWidget
{
    Q_OBJECT
public:
    ScannerCrossHairs(ScannerController *controller, int thickness, QWidget *parent = nullptr);
    ~ScannerCrossHairs() override;

    void setScanWindow(const QRect &window);
    void highlight();
    [[nodiscard]] QColor currentColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_flash = nullptr;
    QRect _window;
    int _thickness;
};

} // namespace barcode_scanner
