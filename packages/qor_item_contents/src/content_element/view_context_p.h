#pragma once

#include <qor_entities/item_contents.h>
#include <qor_language/qor_language.h>

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace qor_item_contents {

class ItemContentsDetailModel;
class QorItemContentsController;

namespace content_views {

/// What every view below one core item block reads: the block's detail model, the controller
/// and the language model. The block makes a new one when it takes another model, and makes
/// its subtree anew with it.
struct ViewContext
{
    QPointer<ItemContentsDetailModel> model;
    QPointer<QorItemContentsController> controller;
    QPointer<LanguageModel> language;

    [[nodiscard]] QString translate(const QString &key, bool capitalize) const;
};
using Context = std::shared_ptr<const ViewContext>;

/// The lines an overview shows, of the current or the previous version.
using LinesLookup = std::function<QList<ItemContents>(bool isPrevious)>;

} // namespace content_views
} // namespace qor_item_contents
