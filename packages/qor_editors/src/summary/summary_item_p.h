#pragma once

#include <QWidget>

class ElidingLabel;

namespace qor_editors::summary_detail {

/// One text of a row, taking its weight of the row's width.
class SummaryItem final : public QWidget
{
    Q_OBJECT
public:
    SummaryItem(const QString &text, int flex, QWidget *parent = nullptr);
    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    [[nodiscard]] int flex() const { return _flex; }

private:
    ElidingLabel *_label = nullptr;
    int _flex;
};

} // namespace qor_editors::summary_detail
