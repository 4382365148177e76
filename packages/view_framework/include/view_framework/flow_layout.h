/*
 * Plugs a wrapping row of items into Qt's layout system, which asks for the height at a given
 * width first and then hands over the final rectangle through setGeometry().
 */
#pragma once

#include <QLayout>
#include <QList>

/// Lays its items out left to right and wraps them into further runs when the width runs out
/// (chips, tags). Height-for-width.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;
    Q_DISABLE_COPY_MOVE(FlowLayout)

    [[nodiscard]] int horizontalSpacing() const { return _hSpacing; }
    [[nodiscard]] int verticalSpacing() const { return _vSpacing; }

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    // By QLayout's contract the caller owns the item it gets back.
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool apply) const;

    // QLayout leaves the storing of items to its subclasses; what addItem() receives belongs to
    // the layout until it is taken out.
    QList<QLayoutItem *> _items;
    int _hSpacing;
    int _vSpacing;
};
