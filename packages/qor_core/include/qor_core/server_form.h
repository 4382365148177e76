#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class CrossFadeSwitcher;
class ErrorMessageView;
class QorSelectorButton;
class QorSelectorButtonGrid;
class TextFieldWidget;

/// The choice of the server environment and, for the servers that take one, the proxy address.
class ServerForm final : public QWidget
{
    Q_OBJECT
public:
    explicit ServerForm(QWidget *parent = nullptr);
    ~ServerForm() override;
    Q_DISABLE_COPY_MOVE(ServerForm)

    void refresh();
    /// Shown only while there is an error: the choice rarely fails, and the form keeps its room.
    [[nodiscard]] ErrorMessageView *errorView() const { return _error; }
    [[nodiscard]] QorSelectorButtonGrid *grid() const { return _grid; }
    /// The selector of each server, in declared order.
    [[nodiscard]] const QList<QorSelectorButton *> &serverButtons() const { return _buttons; }
    /// The proxy field while the chosen server takes a proxy, else nullptr.
    [[nodiscard]] TextFieldWidget *proxyField() const;
    [[nodiscard]] CrossFadeSwitcher *proxySwitcher() const { return _proxySwitcher; }

private:
    ErrorMessageView *_error = nullptr;
    QorSelectorButtonGrid *_grid = nullptr;
    QList<QorSelectorButton *> _buttons;
    CrossFadeSwitcher *_proxySwitcher = nullptr;
    QPointer<TextFieldWidget> _proxy;
    std::optional<bool> _showsProxy;
};
