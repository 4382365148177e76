#pragma once

#include <QWidget>

class QLabel;

namespace orvane {

/// Stands for a screen that is not there yet and names it.
class PlaceholderPage final : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;

private:
    QLabel *_title = nullptr;
};

} // namespace orvane
