# The shipment's detail views: the whole detail area, its columns of editor elements and the
# action buttons.
target_sources(qor_shipments PRIVATE
  include/qor_shipments/action_buttons_column.h
  include/qor_shipments/item_contents_lookup.h
  include/qor_shipments/shipment_detail_column.h
  include/qor_shipments/transaction_detail.h
  include/qor_shipments/unsaved_changes_guard.h
  src/views/action_buttons_column.cpp
  src/views/item_contents_lookup.cpp
  src/views/shipment_detail_column.cpp
  src/views/transaction_detail.cpp
  src/views/unsaved_changes_guard.cpp)
target_link_libraries(qor_shipments PUBLIC Qt6::Widgets
  PRIVATE qor_carbon_copies qor_editor_parts qor_item_contents qor_logs qor_transaction_relations
    qor_buttons qor_modals
    qor_elements qor_themes qor_language qor_interfaces view_framework)

list(APPEND QOR_SHIPMENTS_TEST_SOURCES test/detail_views_test.cpp
  test/detail_views_service_test.cpp)
list(APPEND QOR_SHIPMENTS_TEST_LIBS qor_carbon_copies qor_buttons qor_modals qor_elements
  qor_themes qor_language qor_interfaces view_framework qor_editors_test_support
  qor_shared_preferences qor_inputs qor_interfaces_test_support qor_item_contents Qt6::Test)
