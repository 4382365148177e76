#pragma once

#include <QString>
#include <QWidget>

class CoreAppBar;
class QLabel;

/// The page of a route nobody knows, naming what was asked for.
class NotFoundPage final : public QWidget
{
    Q_OBJECT
public:
    explicit NotFoundPage(const QString &routeName, QWidget *parent = nullptr);
    ~NotFoundPage() override;
    Q_DISABLE_COPY_MOVE(NotFoundPage)

    [[nodiscard]] QString text() const;

private:
    CoreAppBar *_appBar = nullptr;
    QLabel *_text = nullptr;
};
