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

/// The compound items of the line whose children are being added, in a frame.
class DetailCompoundRow final : public QWidget
{
    Q_OBJECT
public:
    DetailCompoundRow(Context context, QString parentId, QWidget *parent = nullptr);
    ~DetailCompoundRow() override;
    Q_DISABLE_COPY_MOVE(DetailCompoundRow)

    void refresh();
    [[nodiscard]] QList<ItemContentsOverview *> overviews() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Context _context;
    QString _parentId;
    QVBoxLayout *_layout = nullptr;
    std::map<QString, QPointer<ItemContentsOverview>> _overviews;
};

} // namespace qor_item_contents::content_views
