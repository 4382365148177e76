#pragma once

#include <QWidget>

/// The card a list shows instead of rows when it has none. Its text is fixed, not translated.
class NoDataCard final : public QWidget
{
    Q_OBJECT
public:
    explicit NoDataCard(QWidget *parent = nullptr);

    [[nodiscard]] static QString text();
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
