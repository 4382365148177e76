#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;
class QorSelectorButton;

/// Selector buttons in rows of k = ceil(window width ÷ maximum button width), every button an
/// equal share of the row. A short last row is padded with an empty share, so its buttons keep
/// the width of those above. The rows follow the window's width as it is resized.
class QorSelectorButtonGrid final : public QWidget
{
    Q_OBJECT
public:
    explicit QorSelectorButtonGrid(QList<QorSelectorButton *> buttons = {},
        int maxButtonWidth = 300, QWidget *parent = nullptr);
    ~QorSelectorButtonGrid() override;
    Q_DISABLE_COPY_MOVE(QorSelectorButtonGrid)

    /// Takes the buttons; those of before that are not among them are deleted.
    void setButtons(QList<QorSelectorButton *> buttons);
    [[nodiscard]] const QList<QorSelectorButton *> &buttons() const { return _buttons; }
    [[nodiscard]] int buttonsPerRow() const { return _perRow; }
    [[nodiscard]] int rowCount() const;

private:
    void relayout(bool force);
    [[nodiscard]] int perRowFor(int windowWidth) const;

    QList<QorSelectorButton *> _buttons;
    int _maxButtonWidth;
    int _perRow = 0;
    QVBoxLayout *_rows = nullptr;
};
