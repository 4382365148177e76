#pragma once

#include <QWidget>

class ElidingLabel;

namespace qor_editors::summary_detail {

/// A content line as a small chip.
class SummaryChip final : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryChip(const QString &text, QWidget *parent = nullptr);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidingLabel *_label = nullptr;
};

} // namespace qor_editors::summary_detail
