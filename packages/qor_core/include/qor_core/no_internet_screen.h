#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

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

private:
    QLabel *_text = nullptr;
    QPushButton *_retry = nullptr;
};
