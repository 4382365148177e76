#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <optional>

namespace qor_logs {

/// The timeline mark at the left of a history entry: a dot, joined to the entry above and the
/// one below by segments.
class LogPainter final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int stripWidth = 40;

    struct Marks
    {
        QPointF dotCentre;
        qreal dotRadius = 0;
        std::optional<QRectF> upper;
        std::optional<QRectF> lower;
    };

    LogPainter(bool last, bool first, int height, QWidget *parent = nullptr);

    /// What is painted, in the strip's coordinates; the widget's size does not change it.
    [[nodiscard]] static Marks marks(bool last, bool first, int height);
    [[nodiscard]] const Marks &marks() const { return _marks; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Marks _marks;
    int _height;
};

} // namespace qor_logs
