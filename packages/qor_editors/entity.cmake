# Sources of the entity editor and the data value column and list view: target_sources(qor_editors PRIVATE ...); tests: list(APPEND QOR_EDITORS_TEST_SOURCES test/...).
