/*
 * Shows a list of keyed rows, switching between a plain column and a lazy one by the number of
 * keys. setKeys() is the single entry: it picks the mode, reuses rows whose key is still valid,
 * makes others through _make and runs _update on them. Just one of _plain and _lazy exists at a
 * time, and a switch deletes the other with its rows.
 */
#include "row_stack_p.h"

#include <view_framework/lazy_column.h>

#include <QVBoxLayout>

namespace qor_item_contents::content_views {

namespace {

// Dynamic property that records which key a row widget was made for.
const char *const kRowKey = "qorRowKey";

} // namespace

RowStack::RowStack(Make make, Update update, QWidget *parent)
    : QWidget(parent)
    , _make(std::move(make))
    , _update(std::move(update))
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    usePlain();
}

RowStack::~RowStack() = default;

void RowStack::usePlain()
{
    if (_plain)
        return;
    delete _lazy;
    _lazy = nullptr;
    _plain = new QWidget(this);
    _plainLayout = new QVBoxLayout(_plain);
    _plainLayout->setContentsMargins(0, 0, 0, 0);
    _plainLayout->setSpacing(0);
    _layout->addWidget(_plain);
}

void RowStack::useLazy()
{
    if (_lazy)
        return;
    delete _plain;
    _plain = nullptr;
    _plainLayout = nullptr;
    // The rows were children of _plain and went with it, so their entries are dropped as well.
    _plainRows.clear();
    _lazy = new LazyColumn(this);
    _lazy->setFrameShape(QFrame::NoFrame);
    _lazy->setFixedHeight(lazyHeight);
    // Runs when the column wants a row, which can be long after setKeys(), so it reads the current
    // _keys and checks the range.
    _lazy->setRowFactory([this](int row, QWidget *parent) -> QWidget * {
        if (row < 0 || row >= _keys.size())
            return nullptr;
        QWidget *widget = _make(row, parent);
        widget->setProperty(kRowKey, _keys.at(row));
        _update(widget, row);
        return widget;
    });
    _layout->addWidget(_lazy);
}

void RowStack::setKeys(const QStringList &keys)
{
    // Stored first, because the row factory reads _keys.
    _keys = keys;
    // 30 keys still give a plain column, 31 a lazy one.
    if (keys.size() > lazyThreshold) {
        const bool fresh = !_lazy;
        useLazy();
        // A new column has no rows to compare; the factory updates each row as it makes it.
        if (fresh) {
            _lazy->reset(int(keys.size()));
            return;
        }
        // Rows made for another key go and are made again when they come into view.
        for (const int row : _lazy->madeRows()) {
            QWidget *widget = _lazy->rowWidget(row);
            // The range check comes first, as keys.at() must not be called for a row beyond a
            // shortened list.
            if (row >= keys.size() || widget->property(kRowKey).toString() != keys.at(row))
                delete widget;
        }
        _lazy->setRowCount(int(keys.size()));
        for (const int row : _lazy->madeRows())
            _update(_lazy->rowWidget(row), row);
        return;
    }

    usePlain();
    std::map<QString, QPointer<QWidget>> kept;
    for (int row = 0; row < keys.size(); ++row) {
        const QString &key = keys.at(row);
        QWidget *widget = nullptr;
        if (const auto found = _plainRows.find(key); found != _plainRows.end() && found->second) {
            widget = found->second;
            // Taken out of the old map, so what is left there after the loop is exactly what has
            // to be deleted.
            _plainRows.erase(found);
        } else {
            widget = _make(row, _plain);
            widget->setProperty(kRowKey, key);
        }
        kept.emplace(key, widget);
        // From a, b, c to c, a: c is at 2 and moves to 0, giving c, a, b; a is then already at 1
        // and stays; b is left over and deleted below. A new widget has index -1 and is always
        // inserted.
        if (_plainLayout->indexOf(widget) != row) {
            _plainLayout->removeWidget(widget);
            _plainLayout->insertWidget(row, widget);
        }
        _update(widget, row);
        widget->show();
    }
    for (auto &[key, widget] : _plainRows)
        delete widget.data();
    _plainRows = std::move(kept);
}

QList<QWidget *> RowStack::rows() const
{
    QList<QWidget *> result;
    if (_lazy) {
        for (const int row : _lazy->madeRows())
            result.append(_lazy->rowWidget(row));
        return result;
    }
    for (int i = 0; i < _plainLayout->count(); ++i) {
        if (QWidget *widget = _plainLayout->itemAt(i)->widget())
            result.append(widget);
    }
    return result;
}

} // namespace qor_item_contents::content_views
