# The editor value and the editor model.
target_sources(qor_editors PRIVATE
  include/qor_editors/editor_value.h
  include/qor_editors/notifier.h
  src/editor_value.cpp
  src/notifier.cpp)
list(APPEND QOR_EDITORS_TEST_SOURCES
  test/notifier_test.cpp)
