#pragma once

namespace qor_transaction_relations {

/// Lets the editor's element builder make the address editors ("ComplexAddress",
/// "SimpleAddress", "DetailAddresses"). The hosts of the shipment views call it before they
/// build an editor; calling it again changes nothing.
void registerTransactionRelationViews();

} // namespace qor_transaction_relations
