#pragma once

#include <qor_core/error_message_view.h>

#include <QCoro/QCoroTask>

#include <QAbstractButton>

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class AuthActionButton;
class CoreAppBar;
class CrossFadeSwitcher;
class ProgressRing;
class QPushButton;
class QSpacerItem;
class QorCoreModel;
class QStackedLayout;
class QVBoxLayout;

/// A page heading: centred, 20 px bold, in the given colour.
class Header final : public QLabel
{
    Q_OBJECT
public:
    Header(const QString &text, const QColor &color, QWidget *parent = nullptr);
};

/// A page's second line: centred, 16 px, line height 1.5, in the given colour.
class SubText final : public QLabel
{
    Q_OBJECT
public:
    SubText(const QString &text, const QColor &color, QWidget *parent = nullptr);
};

/// The inline notice that the location's data could not be loaded, with a button that loads
/// it again; hidden while there is nothing to tell. Follows the start-up model above it once
/// its page has called refresh() in place.
class DataLoadErrorBanner final : public QWidget
{
    Q_OBJECT
public:
    explicit DataLoadErrorBanner(QWidget *parent = nullptr);
    ~DataLoadErrorBanner() override;
    Q_DISABLE_COPY_MOVE(DataLoadErrorBanner)

    void refresh();
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QPushButton *retryButton() const { return _retry; }
    /// Spins while a retry runs.
    [[nodiscard]] ProgressRing *busyRing() const { return _ring; }

protected:
    bool event(QEvent *event) override;

private:
    ProgressRing *_ring = nullptr;
    QLabel *_text = nullptr;
    QPushButton *_retry = nullptr;
};

/// The page at "/": waits for the start-up decision and then goes to the landing page,
/// clearing the stack, once.
class SplashScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    ~SplashScreen() override;
    Q_DISABLE_COPY_MOVE(SplashScreen)

    void refresh();
    [[nodiscard]] bool showsProgress() const { return _showsProgress; }
    [[nodiscard]] bool hasNavigated() const { return _hasNavigated; }
    /// The line under the indicator that says what start-up waits for.
    [[nodiscard]] QString progressText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showIndicator(bool loading);
    void showProgress();

    CrossFadeSwitcher *_indicator = nullptr;
    QLabel *_progress = nullptr;
    QPointer<QorCoreModel> _followed;
    QLabel *_name = nullptr;
    QLabel *_tagLine = nullptr;
    bool _showsProgress = false;
    bool _hasIndicator = false;
    bool _hasNavigated = false;
};

/// The greeting after a first sign-in; continues home, or to the location choice when no
/// default location is set.
class WelcomeScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomeScreen(QWidget *parent = nullptr);
    ~WelcomeScreen() override;
    Q_DISABLE_COPY_MOVE(WelcomeScreen)

    void refresh();
    void proceed();
    [[nodiscard]] AuthActionButton *continueButton() const { return _continue; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CoreAppBar *_appBar = nullptr;
    DataLoadErrorBanner *_banner = nullptr;
    Header *_header = nullptr;
    SubText *_subText = nullptr;
    AuthActionButton *_continue = nullptr;
};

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

protected:
    bool event(QEvent *event) override;

private:
    QCoro::Task<> runLogout();

    CoreAppBar *_appBar = nullptr;
    DataLoadErrorBanner *_banner = nullptr;
    Header *_header = nullptr;
    SubText *_subText = nullptr;
    QPushButton *_logout = nullptr;
    ErrorMessageView *_error = nullptr;
    bool _isLoggingOut = false;
};

/// The core settings page, used when the application brings none: the language choice.
class SettingsScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);
    ~SettingsScreen() override;
    Q_DISABLE_COPY_MOVE(SettingsScreen)

    void refresh();
    [[nodiscard]] int bottomGap() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CoreAppBar *_appBar = nullptr;
    QWidget *_gap = nullptr;
};

/// The choice of the default location; without any location, the notice that the account
/// reaches none and a sign-out.
class ChooseLocationScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit ChooseLocationScreen(QWidget *parent = nullptr);
    ~ChooseLocationScreen() override;
    Q_DISABLE_COPY_MOVE(ChooseLocationScreen)

    void refresh();
    void submit();
    [[nodiscard]] bool showsLocations() const { return _showsLocations; }
    [[nodiscard]] AuthActionButton *submitButton() const;

protected:
    bool event(QEvent *event) override;

private:
    void build(bool withLocations);
    QCoro::Task<> runLogout();

    QVBoxLayout *_column = nullptr;
    QWidget *_content = nullptr;
    QPointer<QAbstractButton> _submit;
    QPointer<ErrorMessageView> _error;
    bool _showsLocations = false;
    bool _isBuilt = false;
    bool _isLoggingOut = false;
};

/// Told when the service cannot be reached; retries the start-up decision.
class NoInternetScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit NoInternetScreen(QWidget *parent = nullptr);
    ~NoInternetScreen() override;
    Q_DISABLE_COPY_MOVE(NoInternetScreen)

    void refresh();
    void retry();
    [[nodiscard]] QPushButton *retryButton() const { return _retry; }

protected:
    bool event(QEvent *event) override;

private:
    QLabel *_text = nullptr;
    QPushButton *_retry = nullptr;
};

/// The page of a route nobody knows, naming what was asked for.
class NotFoundPage final : public QWidget
{
    Q_OBJECT
public:
    explicit NotFoundPage(const QString &routeName, QWidget *parent = nullptr);
    ~NotFoundPage() override;
    Q_DISABLE_COPY_MOVE(NotFoundPage)

    [[nodiscard]] QString text() const;

protected:
    bool event(QEvent *event) override;

private:
    CoreAppBar *_appBar = nullptr;
    QLabel *_text = nullptr;
};
