#pragma once

#include "overview_frame_p.h"

namespace qor_item_contents::content_views {

/// The compound items of the line whose children are being added, in a frame.
class DetailCompoundRow final : public OverviewFrame
{
    Q_OBJECT
public:
    DetailCompoundRow(Context context, QString parentId, QWidget *parent = nullptr);

    void refresh();
};

} // namespace qor_item_contents::content_views
