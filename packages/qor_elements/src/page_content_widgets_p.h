#pragma once

#include <qor_elements/element_shape.h>

#include <QWidget>

// Views of single shapes. They lay out and paint through the same code as the delegates.

class ElementView final : public QWidget
{
    Q_OBJECT
public:
    explicit ElementView(ElementShape shape, QWidget *parent = nullptr);
    [[nodiscard]] const ElementShape &shape() const { return _shape; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElementShape _shape;
};

class RowView final : public QWidget
{
    Q_OBJECT
public:
    explicit RowView(RowShape shape, QWidget *parent = nullptr);
    [[nodiscard]] const RowShape &shape() const { return _shape; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowShape _shape;
};

class HeaderView final : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderView(HeaderShape shape, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HeaderShape _shape;
};

/// The empty view: zero size, hidden, so a layout gives it no space and no spacing.
[[nodiscard]] std::unique_ptr<QWidget> makeEmptyView();
