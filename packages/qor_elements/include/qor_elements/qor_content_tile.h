#pragma once

#include <qor_elements/page_content_types.h>

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

/// A single card: the header view, then the labelled row of each record, built from the
/// callbacks at every refresh. A click calls the tap callback.
class QorContentTile final : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        std::function<void()> tap;
        /// Makes the header view; none (or a null view) for no header.
        std::function<std::unique_ptr<QWidget>()> headerBuilder;
        ValueTextCallback valueText;
        ColorCallback color;
        ColumnsCallback columns;
    };

    explicit QorContentTile(Inputs inputs, QWidget *parent = nullptr);
    ~QorContentTile() override;
    Q_DISABLE_COPY_MOVE(QorContentTile)

    /// Builds the header and the rows again from the callbacks.
    void refresh();

    /// The header view and the row views, in order (for tests and callers that inspect them).
    [[nodiscard]] QList<QWidget *> contentViews() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Inputs _inputs;
    QVBoxLayout *_column;
    bool _pressed = false;
};

/// A view of a header shape, for a tile that shows the header a list row would.
[[nodiscard]] std::unique_ptr<QWidget> buildHeaderView(const HeaderShape &shape);
