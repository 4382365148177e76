#pragma once

namespace qor_editor_parts {

/// Registers the content ("DetailContentBuilder"), carbon-copy ("DetailCCBuilder") and
/// attachment ("DetailAttachments") element views with the editor's element builder. Safe to
/// call more than once. UI thread only.
void registerEditorPartViews();

} // namespace qor_editor_parts
