# Sources of the small shared views.
list(APPEND QOR_ELEMENTS_SOURCES
  include/qor_elements/custom_expansion_controller.h
  include/qor_elements/custom_expansion_field.h
  include/qor_elements/file_read_error_card.h
  include/qor_elements/qor_spinner_overlay.h
  include/qor_elements/text_search_box.h
  include/qor_elements/thin_divider.h
  include/qor_elements/uid_chip.h
  include/qor_elements/uids_wrap.h
  src/box_blur.cpp
  src/box_blur_p.h
  src/custom_expansion_controller.cpp
  src/custom_expansion_field.cpp
  src/expansion_parts.cpp
  src/expansion_parts_p.h
  src/file_read_error_card.cpp
  src/qor_spinner_overlay.cpp
  src/text_search_box.cpp
  src/thin_divider.cpp
  src/uid_chip.cpp
  src/uid_chip_paint.cpp
  src/uid_chip_paint_p.h
  src/uids_wrap.cpp)
list(APPEND QOR_ELEMENTS_TEST_SOURCES
  test/expansion_field_test.cpp
  test/small_views_test.cpp
  test/uids_wrap_test.cpp)
