#pragma once

#include <QWidget>

#include <functional>

class FullScreenAppBar;

/// A plain full-screen page around any view: an app bar with the title and a close icon, and
/// the view centred below. Closing is the caller's: the close icon calls `onClose`, which pops.
class FullScreenWidget final : public QWidget
{
    Q_OBJECT
public:
    /// Takes `body` over as a child.
    FullScreenWidget(const QString &title, QWidget *body, std::function<void()> onClose,
        QWidget *parent = nullptr);
    ~FullScreenWidget() override;
    Q_DISABLE_COPY_MOVE(FullScreenWidget)

    [[nodiscard]] QWidget *body() const { return _body; }
    [[nodiscard]] QWidget *appBar() const;

    void refresh();

private:
    FullScreenAppBar *_appBar = nullptr;
    QWidget *_body = nullptr;
};
