# The editor's element list, the element builder and switcher, and the building blocks the
# element views share: the card, the text and info elements, the optional-field selector.
target_sources(qor_editors PRIVATE
  include/qor_editors/additional_field_selector.h
  include/qor_editors/builder/editor_element.h
  include/qor_editors/editor.h
  include/qor_editors/editor_card.h
  include/qor_editors/editor_text_element.h
  include/qor_editors/switcher.h
  src/additional_field_selector.cpp
  src/builder/editor_element.cpp
  src/editor.cpp
  src/editor_card.cpp
  src/editor_text_element.cpp
  src/element_style_p.h
  src/switcher.cpp)
list(APPEND QOR_EDITORS_TEST_SOURCES
  test/elements_test.cpp)
