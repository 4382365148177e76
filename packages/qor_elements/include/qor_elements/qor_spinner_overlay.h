#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class ProgressRing;

/// Covers its parent while a call runs: shows what lies beneath blurred, a spinning progress
/// ring centred in a square of the indicator size, and takes every press, wheel turn and key
/// so nothing beneath can be used meanwhile. Delete or hide it when the call ends.
///
/// The blur is of a snapshot of the parent taken when the overlay shows and again after each
/// resize of the parent, not a live view.
class QorSpinnerOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit QorSpinnerOverlay(
        qreal indicatorSize = 50, qreal blurSigma = 2, QWidget *parent = nullptr);
    ~QorSpinnerOverlay() override;

    [[nodiscard]] qreal indicatorSize() const { return _indicatorSize; }
    [[nodiscard]] qreal blurSigma() const { return _blurSigma; }
    [[nodiscard]] ProgressRing *ring() const { return _ring; }
    /// The blurred picture of what lies beneath, as painted now.
    [[nodiscard]] QImage backdrop() const { return _backdrop; }

    /// Takes a new snapshot of the parent and blurs it.
    void refresh();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void follow(QWidget *parent);
    void scheduleRefresh();

    qreal _indicatorSize;
    qreal _blurSigma;
    ProgressRing *_ring = nullptr;
    QPointer<QWidget> _watched;
    QImage _backdrop;
    bool _refreshPending = false;
};
