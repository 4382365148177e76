#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

/// The bar across the top of a full-screen page: a leading close icon and the page's title, in
/// the theme's app-bar colours.
class FullScreenAppBar final : public QWidget
{
    Q_OBJECT
public:
    FullScreenAppBar(
        const QString &title, std::function<void()> onClose, QWidget *parent = nullptr);

    void refresh();
    [[nodiscard]] QToolButton *closeButton() const { return _close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> _onClose;
    QToolButton *_close = nullptr;
    QLabel *_title = nullptr;
};
