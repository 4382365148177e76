# The model of one transaction in the shipment editor: its input data, edits, action timer and
# server calls.
target_sources(qor_transactions PRIVATE
  include/qor_transactions/transaction_detail_model.h
  src/transaction_detail_model.cpp
  src/transaction_detail_log_p.h)
target_link_libraries(qor_transactions PUBLIC qor_transaction_client qor_core_support)

list(APPEND QOR_TRANSACTIONS_TEST_SOURCES test/transaction_detail_model_test.cpp)
list(APPEND QOR_TRANSACTIONS_TEST_LIBS qor_transaction_client_test_support)
