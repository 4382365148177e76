# Sources of the field generator, mapper and validator: target_sources(qor_editors PRIVATE ...); tests: list(APPEND QOR_EDITORS_TEST_SOURCES test/...).
