# Sources of the page content kit.
list(APPEND QOR_ELEMENTS_SOURCES
  src/refresh_bar.cpp
  src/refresh_bar_p.h
  include/qor_elements/element_shape.h
  include/qor_elements/page_content_types.h
  include/qor_elements/page_content_element_builder.h
  include/qor_elements/page_content_models.h
  include/qor_elements/page_content_row_view.h
  include/qor_elements/qor_content_tile.h
  include/qor_elements/qor_list_view.h
  include/qor_elements/qor_table_view.h
  src/no_data_card.cpp
  src/no_data_card_p.h
  src/page_content_delegates.cpp
  src/page_content_delegates_p.h
  src/page_content_element_builder.cpp
  src/page_content_models.cpp
  src/page_content_paint.cpp
  src/page_content_paint_p.h
  src/page_content_row_view.cpp
  src/page_content_widgets.cpp
  src/page_content_widgets_p.h
  src/qor_content_tile.cpp
  src/qor_list_view.cpp
  src/qor_table_view.cpp
  src/table_header_row.cpp
  src/table_header_row_p.h)
list(APPEND QOR_ELEMENTS_TEST_SOURCES
  test/page_content_element_builder_test.cpp
  test/qor_list_view_test.cpp
  test/qor_table_view_test.cpp)
