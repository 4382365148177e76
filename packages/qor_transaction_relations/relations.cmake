# The relations model and the relation views.
target_sources(qor_transaction_relations PRIVATE
  include/qor_transaction_relations/relations_model.h
  src/relations_model.cpp)

list(APPEND QOR_TRANSACTION_RELATIONS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test/relations_model_test.cpp)
target_sources(qor_transaction_relations PRIVATE
  include/qor_transaction_relations/relation_views.h
  src/relation_views.cpp)

list(APPEND QOR_TRANSACTION_RELATIONS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test/relation_views_test.cpp)
