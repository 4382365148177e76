#include "view_framework/keyed_slot.h"

#include <QVBoxLayout>

KeyedSlot::KeyedSlot(Factory factory, QWidget *parent)
    : QWidget(parent)
    , _factory(std::move(factory))
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

KeyedSlot::~KeyedSlot() = default;

void KeyedSlot::setKey(const QVariant &key)
{
    if (_hasKey && _key == key)
        return;
    // Make the new child first: when the factory throws, the slot keeps its old child and key.
    std::unique_ptr<QWidget> next = _factory ? _factory(key) : nullptr;
    if (_child) {
        _layout->removeWidget(_child);
        _child->hide();
        _child->deleteLater();
    }
    _key = key;
    _hasKey = true;
    _child = next.release();
    if (_child)
        _layout->addWidget(_child);
}
