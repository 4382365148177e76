#pragma once

#include "view_context_p.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

struct AppTheme;
class QVBoxLayout;

namespace qor_item_contents::content_views {

class ItemContentsOverview;

/// A frame of item overviews, one per core item, for the lines below one parent: the rows of a
/// line's children and of its compound items.
class OverviewFrame : public QWidget
{
    Q_OBJECT
public:
    /// The colour of the frame, from the theme of the moment.
    using FrameColor = QColor (*)(const AppTheme &theme);

    ~OverviewFrame() override;
    Q_DISABLE_COPY_MOVE(OverviewFrame)

    [[nodiscard]] QList<ItemContentsOverview *> overviews() const;

protected:
    OverviewFrame(Context context, QString parentId, const QString &objectName,
        FrameColor frameColor, QWidget *parent);

    /// Keeps one overview per id, made by `make` for a new one; the frame shows only with ids.
    void showOverviews(const QStringList &ids,
        const std::function<ItemContentsOverview *(const QString &id)> &make);
    void paintEvent(QPaintEvent *event) override;

    const Context _context;
    const QString _parentId;

private:
    FrameColor _frameColor;
    QVBoxLayout *_layout = nullptr;
    std::map<QString, QPointer<ItemContentsOverview>> _overviews;
};

} // namespace qor_item_contents::content_views
