# Sources of the field-group views: target_sources(qor_editors PRIVATE ...); tests: list(APPEND QOR_EDITORS_TEST_SOURCES test/...).
