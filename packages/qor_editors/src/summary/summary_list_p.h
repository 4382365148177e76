#pragma once

#include <QScrollArea>

namespace qor_editors::summary_detail {

/// A scrolling column that asks for its content's height, so it scrolls only where its host
/// gives it less.
class SummaryList final : public QScrollArea
{
    Q_OBJECT
public:
    explicit SummaryList(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qor_editors::summary_detail
