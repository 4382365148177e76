#pragma once

#include <QWidget>

class ElidingLabel;

namespace qor_editors::summary_detail {

/// The element's name, one share of the row.
class SummaryTitle final : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryTitle(const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);
    [[nodiscard]] QString text() const;

private:
    ElidingLabel *_label = nullptr;
};

} // namespace qor_editors::summary_detail
