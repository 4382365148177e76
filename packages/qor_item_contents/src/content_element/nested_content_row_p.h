#pragma once

#include "view_context_p.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class QVBoxLayout;

namespace qor_item_contents::content_views {

class ItemContentsOverview;

/// The children of one line, grouped by core item, in a frame.
class NestedContentRow final : public QWidget
{
    Q_OBJECT
public:
    NestedContentRow(Context context, QString parentLineId, QWidget *parent = nullptr);
    ~NestedContentRow() override;
    Q_DISABLE_COPY_MOVE(NestedContentRow)

    void refresh();
    [[nodiscard]] QList<ItemContentsOverview *> overviews() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Context _context;
    QString _parentLineId;
    QVBoxLayout *_layout = nullptr;
    std::map<QString, QPointer<ItemContentsOverview>> _overviews;
};

} // namespace qor_item_contents::content_views
