#pragma once

#include <local_service_test/signed_in_service_test.h>
#include <qor_test_support/await.h>
#include <qor_transaction_client/transactions.h>

#include <QString>

#include <memory>

namespace shipments_test {

/// The demo data's harbour location that the service tests work at.
inline const QString rotterdam = QStringLiteral("loc-harbor-rotterdam");

/// Signed in to the local stand-in of the service, with a client at the Rotterdam harbour that
/// reads back what the server stored.
class RotterdamServiceTest : public SignedInServiceTest
{
protected:
    void SetUp() override
    {
        SignedInServiceTest::SetUp();
        _reader = std::make_unique<TransactionClient>(_token);
        _reader->setLocationId(rotterdam);
    }

    [[nodiscard]] Transaction stored(const QString &id) const
    {
        return testing_support::await(_reader->fetch(id));
    }

    std::unique_ptr<TransactionClient> _reader;
};

} // namespace shipments_test
