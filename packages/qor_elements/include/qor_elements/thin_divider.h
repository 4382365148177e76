#pragma once

#include <QWidget>

/// A one-pixel rule across its row in the theme's outline-variant colour (the disabled colour
/// where a scheme has none), between the rows of a list.
class ThinDivider final : public QWidget
{
    Q_OBJECT
public:
    explicit ThinDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
