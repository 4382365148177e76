#pragma once

#include <QWidget>

#include <functional>

/// The target inside an open drop slot: takes header values dragged in our own mime type.
class MappingDropTarget final : public QWidget
{
    Q_OBJECT
public:
    explicit MappingDropTarget(
        std::function<void(const QString &header)> dropped, QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const QString &)> _dropped;
};
