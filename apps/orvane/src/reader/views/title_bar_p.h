#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class Navigator;
class QLabel;
class QToolButton;

namespace reader_views {

/// The navigator that shows `widget`'s page, or nullptr while the page stands alone.
[[nodiscard]] Navigator *navigatorOf(const QWidget *widget);

/// The bar over an import page: a back arrow while there is a page to go back to, the title,
/// and one trailing icon button.
class TitleBar final : public QWidget
{
    Q_OBJECT
public:
    TitleBar(
        const QString &trailingIcon, std::function<void()> onTrailing, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QToolButton *trailingButton() const { return _trailing; }
    [[nodiscard]] QToolButton *backButton() const { return _back; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *_back = nullptr;
    QLabel *_title = nullptr;
    QToolButton *_trailing = nullptr;
};

} // namespace reader_views
