# The address editors of the generic editor: the sender and receiver with their alternative
# addresses, the transporter, the list of base addresses, and their registration with the
# element builder.
target_sources(qor_transaction_relations PRIVATE
  include/qor_transaction_relations/builder/nested_relation.h
  include/qor_transaction_relations/builder/simple_relation.h
  include/qor_transaction_relations/detail/address.h
  include/qor_transaction_relations/detail/address_element.h
  include/qor_transaction_relations/detail/addresses.h
  include/qor_transaction_relations/detail/complex_address.h
  include/qor_transaction_relations/register_views.h
  src/builder/nested_relation.cpp
  src/builder/simple_relation.cpp
  src/detail/address.cpp
  src/detail/address_element.cpp
  src/detail/address_support.cpp
  src/detail/address_support_p.h
  src/detail/addresses.cpp
  src/detail/complex_address.cpp
  src/register_views.cpp)
# The transporter is chosen among the application's relations.
target_link_libraries(qor_transaction_relations PRIVATE qor_interfaces)

list(APPEND QOR_TRANSACTION_RELATIONS_TEST_SOURCES test/address_editors_test.cpp)
