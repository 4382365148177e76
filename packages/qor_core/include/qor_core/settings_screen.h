#pragma once

#include <QWidget>

class CoreAppBar;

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
    void resizeEvent(QResizeEvent *event) override;

private:
    CoreAppBar *_appBar = nullptr;
    QWidget *_gap = nullptr;
};
