# Sources of the small shared views.
list(APPEND QOR_ELEMENTS_SOURCES
  include/qor_elements/custom_expansion_controller.h
  include/qor_elements/custom_expansion_field.h
  src/custom_expansion_controller.cpp
  src/custom_expansion_field.cpp
  src/expansion_parts.cpp
  src/expansion_parts_p.h)
list(APPEND QOR_ELEMENTS_TEST_SOURCES)
