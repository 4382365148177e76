#pragma once

#include <qor_core/error_message_view.h>

#include <QCoro/QCoroTask>

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class AuthActionButton;
class QVBoxLayout;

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
