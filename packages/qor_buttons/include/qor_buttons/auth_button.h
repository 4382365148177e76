#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

/// The wide call-to-action of the welcome and location pages: 48 high, the label and a forward
/// arrow centred on the given colour, the theme's disabled colour while pressed or disabled.
class AuthActionButton final : public QAbstractButton
{
    Q_OBJECT
public:
    AuthActionButton(std::function<void()> onPressed, const QString &label,
        const QColor &backgroundColor, QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString &label);
    void setBackgroundColor(const QColor &color);
    /// The colour drawn now.
    [[nodiscard]] QColor currentBackground() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> _onPressed;
    QColor _background;
};
