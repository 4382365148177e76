#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

/// Holds one child widget made for a key. Setting the same key again keeps the child and all
/// its state; a new key replaces it with a fresh one. Use it exactly where a view restarts on a
/// new identity; everywhere else views refresh in place.
class KeyedSlot final : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<QWidget>(const QVariant &key)>;

    explicit KeyedSlot(Factory factory, QWidget *parent = nullptr);
    ~KeyedSlot() override;
    Q_DISABLE_COPY_MOVE(KeyedSlot)

    /// Makes the child for `key` unless the current child was made for an equal key. The old
    /// child is hidden at once and deleted on the next turn of the event loop, so a child may
    /// set a new key from one of its own handlers.
    void setKey(const QVariant &key);

    [[nodiscard]] QVariant key() const { return _key; }
    [[nodiscard]] bool hasKey() const { return _hasKey; }
    [[nodiscard]] QWidget *child() const { return _child; }

private:
    Factory _factory;
    QVBoxLayout *_layout = nullptr;
    QPointer<QWidget> _child;
    QVariant _key;
    bool _hasKey = false;
};
