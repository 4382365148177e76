# The summary, status, template and editor-button elements.
target_sources(qor_editors PRIVATE
  include/qor_editors/detail_status.h
  include/qor_editors/editor_button.h
  include/qor_editors/shipment_summary.h
  include/qor_editors/summary_rows.h
  include/qor_editors/template_selector.h
  src/summary/detail_status.cpp
  src/summary/editor_button.cpp
  src/summary/shipment_summary.cpp
  src/summary/summary_chip.cpp
  src/summary/summary_chip_p.h
  src/summary/summary_content_builder.cpp
  src/summary/summary_content_builder_p.h
  src/summary/summary_entry.cpp
  src/summary/summary_entry_p.h
  src/summary/summary_item.cpp
  src/summary/summary_item_p.h
  src/summary/summary_list.cpp
  src/summary/summary_list_p.h
  src/summary/summary_rows.cpp
  src/summary/summary_support.cpp
  src/summary/summary_support_p.h
  src/summary/summary_title.cpp
  src/summary/summary_title_p.h
  src/summary/template_selector.cpp)
# The status element draws the transaction's status track.
target_link_libraries(qor_editors PUBLIC qor_status_progress)
# The template element stands as the view tree's error view.
target_link_libraries(qor_editors PRIVATE qor_core)
list(APPEND QOR_EDITORS_TEST_SOURCES
  test/summary_test.cpp)
