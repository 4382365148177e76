#pragma once

#include <QCoro/QCoroTask>

#include <QWidget>

class CoreAppBar;
class DataLoadErrorBanner;
class ErrorMessageView;
class QPushButton;

namespace qor_core {
class Header;
class SubText;
} // namespace qor_core

/// The core landing page, used when the application brings none: a greeting and sign-out.
class HomeScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);
    ~HomeScreen() override;
    Q_DISABLE_COPY_MOVE(HomeScreen)

    void refresh();
    /// Signs out; the page's guard then leads to sign-in. A failure is logged and shown.
    void logOut();
    [[nodiscard]] QPushButton *logoutButton() const { return _logout; }
    [[nodiscard]] ErrorMessageView *errorView() const { return _error; }

private:
    QCoro::Task<> runLogout();

    CoreAppBar *_appBar = nullptr;
    DataLoadErrorBanner *_banner = nullptr;
    qor_core::Header *_header = nullptr;
    qor_core::SubText *_subText = nullptr;
    QPushButton *_logout = nullptr;
    ErrorMessageView *_error = nullptr;
    bool _isLoggingOut = false;
};
