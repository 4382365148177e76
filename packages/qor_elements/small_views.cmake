# Sources of the small shared views.
list(APPEND QOR_ELEMENTS_SOURCES)
list(APPEND QOR_ELEMENTS_TEST_SOURCES)
