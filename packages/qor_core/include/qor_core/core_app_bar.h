#pragma once

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QString>
#include <QWidget>

class AuthModel;
class QLabel;
class QToolButton;

/// The app bar of the core pages, on the theme's primary colour. Its leading button signs the
/// user out while a session token is loaded, and otherwise leads home to "/" alone.
class CoreAppBar final : public QWidget
{
    Q_OBJECT
public:
    explicit CoreAppBar(const QString &title, QWidget *parent = nullptr);
    ~CoreAppBar() override;
    Q_DISABLE_COPY_MOVE(CoreAppBar)

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const;
    /// Reads the session again; it follows the session model's notifications by itself.
    void refresh();

    /// "logout" or "home": the icon the leading button shows.
    [[nodiscard]] QString leadingIconName() const { return _leadingIcon; }
    [[nodiscard]] QToolButton *leadingButton() const { return _leading; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void leadingPressed();
    QCoro::Task<> signOut(QPointer<AuthModel> session);

    QToolButton *_leading = nullptr;
    QLabel *_title = nullptr;
    QString _leadingIcon;
    bool _isSigningOut = false;
};
