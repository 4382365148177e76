# The field-group views: fixed fields and values, optional fields, select values and lists, the
# display list, the date, reference, QR code and core item details.
target_sources(qor_editors PRIVATE
  include/qor_editors/core_item_detail.h
  include/qor_editors/detail_date.h
  include/qor_editors/detail_qr_code.h
  include/qor_editors/detail_reference.h
  include/qor_editors/display_list.h
  include/qor_editors/field_rows.h
  include/qor_editors/fixed_fields.h
  include/qor_editors/fixed_values.h
  include/qor_editors/optional_fields.h
  include/qor_editors/qr_code_view.h
  include/qor_editors/select_list.h
  include/qor_editors/select_values.h
  src/groups/choice_list.cpp
  src/groups/choice_list_p.h
  src/groups/core_item_detail.cpp
  src/groups/detail_date.cpp
  src/groups/detail_qr_code.cpp
  src/groups/detail_reference.cpp
  src/groups/display_list.cpp
  src/groups/field_rows.cpp
  src/groups/fixed_fields.cpp
  src/groups/fixed_values.cpp
  src/groups/group_blocks.cpp
  src/groups/group_parts.cpp
  src/groups/group_parts_p.h
  src/groups/optional_fields.cpp
  src/groups/qr_code_view.cpp
  src/groups/select_list.cpp
  src/groups/select_values.cpp)
# The QR encoder stays behind the view's source; no public header names it.
if(ZXing_FOUND)
  target_sources(qor_editors PRIVATE src/groups/qr_encoding.cpp)
  target_link_libraries(qor_editors PRIVATE ZXing::ZXing)
  list(APPEND QOR_EDITORS_TEST_SOURCES
    test/field_groups_test.cpp)
else()
  target_sources(qor_editors PRIVATE src/groups/qr_encoding_none.cpp)
endif()
