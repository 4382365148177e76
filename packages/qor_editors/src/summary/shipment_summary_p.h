#pragma once

#include <qor_editors/summary_rows.h>

#include <qor_constants/qor_constants.h>

#include <QColor>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class ElidingLabel;
class QHBoxLayout;
class QVariantAnimation;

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
