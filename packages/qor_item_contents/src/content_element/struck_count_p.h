#pragma once

#include <QString>
#include <QWidget>

class ElidingLabel;

namespace qor_item_contents::content_views {

/// The previous count under a changed quantity: small, struck through with a 2 px line.
class StruckCount final : public QWidget
{
public:
    static constexpr int belowGap = 12;

    StruckCount(const QString &text, QWidget *parent);
    [[nodiscard]] ElidingLabel *label() const { return _label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidingLabel *_label = nullptr;
};

} // namespace qor_item_contents::content_views
