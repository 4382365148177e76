# Sources of the detail elements.
list(APPEND QOR_ELEMENTS_SOURCES
  include/qor_elements/detail_body_date.h
  include/qor_elements/detail_body_select.h
  include/qor_elements/detail_body_text.h
  include/qor_elements/detail_image.h
  include/qor_elements/detail_options_model.h
  include/qor_elements/header_field.h
  include/qor_elements/popup_header.h
  src/detail_body_date.cpp
  src/detail_body_select.cpp
  src/detail_body_text.cpp
  src/detail_headers.cpp
  src/detail_image.cpp
  src/detail_options_model.cpp
  src/detail_style_p.h)
list(APPEND QOR_ELEMENTS_TEST_SOURCES
  test/detail_bodies_test.cpp
  test/detail_image_test.cpp)

