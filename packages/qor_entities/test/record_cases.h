#pragma once

#include <gtest/gtest.h>

// The entities' tests read many tables of JSON records, one row a case.
namespace entities_test {

/// A row of a table of records: `name` names the case, `record` is the JSON text it reads.
struct RecordCase
{
    const char *name;
    const char *record;
};

/// The fixture of a test run over a table of records.
using RecordTable = ::testing::TestWithParam<RecordCase>;

/// A row of a table of records with what its record should give.
template<typename Expected>
struct RecordExpecting
{
    const char *name;
    const char *record;
    Expected expected;
};

} // namespace entities_test
