#pragma once

#include <qor_elements/element_spec.h>

#include <QWidget>

// Views of single specs. They lay out and paint through the same code as the delegates.

class ElementView final : public QWidget
{
    Q_OBJECT
public:
    explicit ElementView(ElementSpec spec, QWidget *parent = nullptr);
    [[nodiscard]] const ElementSpec &spec() const { return _spec; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElementSpec _spec;
};

class RowView final : public QWidget
{
    Q_OBJECT
public:
    explicit RowView(RowSpec spec, QWidget *parent = nullptr);
    [[nodiscard]] const RowSpec &spec() const { return _spec; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowSpec _spec;
};

class HeaderView final : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderView(HeaderSpec spec, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HeaderSpec _spec;
};

/// The empty view: zero size, hidden, so a layout gives it no space and no spacing.
[[nodiscard]] std::unique_ptr<QWidget> makeEmptyView();
