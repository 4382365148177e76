# The item-contents views: the list, one block per core item and the rows below it.
target_sources(qor_item_contents PRIVATE
  include/qor_item_contents/list.h
  include/qor_item_contents/detail.h
  src/list.cpp
  src/detail.cpp
  src/content_element/content_views_p.h
  src/content_element/view_support.cpp
  src/content_element/overview.cpp
  src/content_element/item_header_row/item_header_row.cpp
  src/content_element/item_total_count/item_total_count.cpp
  src/content_element/item_details_row/item_details_row.cpp
  src/content_element/item_contents_row/item_contents_row.cpp
  src/content_element/quantity_soft_editor_row/quantity_soft_editor_row.cpp
  src/content_element/contents_selectors/contents_selectors.cpp
  src/content_element/contents_quantity_input/contents_quantity_input.cpp
  src/content_element/item_buttons_row/item_buttons_row.cpp
  src/content_element/item_uids_row/item_uids_row.cpp)
target_link_libraries(qor_item_contents PUBLIC Qt6::Widgets
  PRIVATE qor_elements qor_modals qor_themes qor_language view_framework qor_barcode_scanners)
set_target_properties(qor_item_contents PROPERTIES AUTOMOC ON)

list(APPEND QOR_ITEM_CONTENTS_TEST_SOURCES test/views_test.cpp)
# The views' tests run the lists inside the shipment editor's content element, whose rebuilds
# are what the user sees after every stored change.
list(APPEND QOR_ITEM_CONTENTS_TEST_LIBS qor_editor_parts qor_editors qor_elements qor_inputs
  qor_language qor_themes view_framework qor_modals qor_barcode_scanners qor_buttons
  qor_shared_preferences qor_editors_test_support Qt6::Test)
