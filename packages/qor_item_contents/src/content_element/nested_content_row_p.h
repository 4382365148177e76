#pragma once

#include "overview_frame_p.h"

namespace qor_item_contents::content_views {

/// The children of one line, grouped by core item, in a frame.
class NestedContentRow final : public OverviewFrame
{
    Q_OBJECT
public:
    NestedContentRow(Context context, QString parentLineId, QWidget *parent = nullptr);

    void refresh();
};

} // namespace qor_item_contents::content_views
