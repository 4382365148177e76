# Sources of the summary, status, template and editor button: target_sources(qor_editors PRIVATE ...); tests: list(APPEND QOR_EDITORS_TEST_SOURCES test/...).
