# The transaction list: a filtered page of the server's shipments, fed to its host.
target_sources(qor_transactions PRIVATE
  include/qor_transactions/transactions_model.h
  src/transactions_model.cpp)
target_link_libraries(qor_transactions PUBLIC qor_transaction_client qor_filters qor_core_support
  qor_interfaces qor_themes qor_shared_dependencies)
list(APPEND QOR_TRANSACTIONS_TEST_SOURCES test/transactions_model_test.cpp)
list(APPEND QOR_TRANSACTIONS_TEST_LIBS qor_transaction_client_test_support
  local_service_signed_in_test)
