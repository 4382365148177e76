#pragma once

#include <qor_editors/summary_rows.h>

#include <qor_constants/qor_constants.h>

#include <QWidget>

class QHBoxLayout;

namespace qor_editors::summary_detail {

/// The row of one element, laid out from its SummaryRow; rebuilt only when the row's shape
/// changes, its texts updated in place otherwise.
class SummaryContentBuilder final : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryContentBuilder(EditorElements element, QWidget *parent = nullptr);
    void setRow(const SummaryRow &row);
    [[nodiscard]] const SummaryRow &row() const { return _row; }
    [[nodiscard]] EditorElements element() const { return _element; }

    static constexpr int itemGap = 8;

private:
    void rebuild();

    const EditorElements _element;
    SummaryRow _row;
    bool _built = false;
    QHBoxLayout *_layout = nullptr;
};

} // namespace qor_editors::summary_detail
