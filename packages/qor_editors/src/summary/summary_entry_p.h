#pragma once

#include "summary_content_builder_p.h"

#include <qor_constants/qor_constants.h>

#include <QColor>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace qor_editors::summary_detail {

/// One tappable entry: the element's row on a colour that moves to the highlight while the
/// element is active, with a gap below.
class SummaryEntry final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int gapBelow = 4;

    SummaryEntry(EditorElements element, std::function<void()> onTap, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    [[nodiscard]] QColor targetColor() const { return _target; }
    [[nodiscard]] SummaryContentBuilder *content() const { return _content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onTap;
    SummaryContentBuilder *_content = nullptr;
    QVariantAnimation *_fade = nullptr;
    QColor _shown;
    QColor _target;
    bool _pressed = false;
};

} // namespace qor_editors::summary_detail
