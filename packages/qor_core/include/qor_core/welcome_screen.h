#pragma once

#include <QWidget>

class AuthActionButton;
class CoreAppBar;
class DataLoadErrorBanner;

namespace qor_core {
class Header;
class SubText;
} // namespace qor_core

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
    void paintEvent(QPaintEvent *event) override;

private:
    CoreAppBar *_appBar = nullptr;
    DataLoadErrorBanner *_banner = nullptr;
    qor_core::Header *_header = nullptr;
    qor_core::SubText *_subText = nullptr;
    AuthActionButton *_continue = nullptr;
};
