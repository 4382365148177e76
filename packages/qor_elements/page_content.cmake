# Sources of the page content kit.
list(APPEND QOR_ELEMENTS_SOURCES)
list(APPEND QOR_ELEMENTS_TEST_SOURCES)
