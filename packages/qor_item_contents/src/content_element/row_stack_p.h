#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

class LazyColumn;
class QVBoxLayout;

namespace qor_item_contents::content_views {

/// Rows in a plain column while they are few, in a LazyColumn of bounded height once they are
/// many, so a block of hundreds of lines makes only the rows near the view. Rows are kept by
/// key and updated in place; only rows of new keys are made.
class RowStack final : public QWidget
{
    Q_OBJECT
public:
    using Make = std::function<QWidget *(int row, QWidget *parent)>;
    using Update = std::function<void(QWidget *widget, int row)>;

    static constexpr int lazyThreshold = 30;
    static constexpr int lazyHeight = 600;

    RowStack(Make make, Update update, QWidget *parent = nullptr);
    ~RowStack() override;
    Q_DISABLE_COPY_MOVE(RowStack)

    void setKeys(const QStringList &keys);
    /// The rows made now, in row order.
    [[nodiscard]] QList<QWidget *> rows() const;
    [[nodiscard]] LazyColumn *lazyColumn() const { return _lazy; }

private:
    void usePlain();
    void useLazy();

    Make _make;
    Update _update;
    QStringList _keys;
    QVBoxLayout *_layout = nullptr;
    QWidget *_plain = nullptr;
    QVBoxLayout *_plainLayout = nullptr;
    std::map<QString, QPointer<QWidget>> _plainRows;
    LazyColumn *_lazy = nullptr;
};

} // namespace qor_item_contents::content_views
