# Sources of the detail elements.
list(APPEND QOR_ELEMENTS_SOURCES)
list(APPEND QOR_ELEMENTS_TEST_SOURCES)
