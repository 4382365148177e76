# Turning a transaction and a template into editor state: the active fields, every field's
# editor value and the tests the detail models decide with.
target_sources(qor_editors PRIVATE
  include/qor_editors/generator.h
  include/qor_editors/mapper.h
  include/qor_editors/validator.h
  src/generator.cpp
  src/mapper.cpp
  src/validator.cpp)
list(APPEND QOR_EDITORS_TEST_SOURCES
  test/fields_test.cpp)
