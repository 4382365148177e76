# The entity editor: a searchable choice list over one model per editor session, the element's
# text fields and a save button.
target_sources(qor_editors PRIVATE
  include/qor_editors/detail/entity_editor.h
  include/qor_editors/detail/data_value/choices_model.h
  include/qor_editors/detail/data_value/column.h
  include/qor_editors/detail/data_value/list_view.h
  src/detail/entity_editor.cpp
  src/detail/data_value/choices_model.cpp
  src/detail/data_value/column.cpp
  src/detail/data_value/list_view.cpp
  src/detail/data_value/tile_delegate.cpp
  src/detail/data_value/tile_delegate_p.h)
list(APPEND QOR_EDITORS_TEST_SOURCES
  test/entity/entity_editor_test.cpp)
