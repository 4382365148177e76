// A real fields controller over the mappings a test sets and a real database file in a fresh
// folder.
#pragma once

#include "test_workbooks.h"

#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <local_data/mapping_source.h>
#include <qor_entities/json.h>
#include <qor_entities/relation.h>
#include <qor_interfaces_test/stub_models.h>
#include <sqlite_access/sqlite_database.h>

#include <qor_test_support/wait_until.h>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace fields_test {

using namespace Qt::StringLiterals;

using workbooks_test::Rows;

/// The header row, then the data rows.
inline Rows withHeader(const QStringList &header, const Rows &data)
{
    Rows all {std::vector<QString>(header.cbegin(), header.cend())};
    all.insert(all.end(), data.begin(), data.end());
    return all;
}

/// The related company Acme with its depot (loc-1) and its yard (loc-2).
inline Relation acmeRelation()
{
    return Relation::fromJson(Json::parse(R"({"_id": "rel-1",
            "relatedCompany": {"_id": "cmp-1", "name": "Acme", "locations": [
              {"_id": "loc-1", "name": "Acme Depot", "streetAddress": "Main 1"},
              {"_id": "loc-2", "name": "Acme Yard", "streetAddress": "Quay 4"}]}})"));
}

class FieldsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        SqliteDatabase::setDatabasesPath(_folder.filePath(u"databases"_s));
    }
    void TearDown() override
    {
        // Let the tables finish opening before their folder goes.
        if (_fields)
            testing_support::waitUntil([this] { return _fields->storesAreReady(); },
                std::chrono::seconds(5));
        _fields.reset();
        SqliteDatabase::setDatabasesPath({});
    }

    /// The mapper and the controller over `_appData` and `_mappings`.
    void makeFields()
    {
        _mapper = std::make_unique<EntityFieldsValuesMapper>(&_appData, u"en"_s);
        _fields = std::make_unique<FieldsController>(
            [this] { return &_appData; }, [this] { return _mappings; }, *_mapper);
    }

    /// Makes the workbook at `path` source `number` and waits until the controller has read it.
    void readSourceAt(const QString &path, const QString &number)
    {
        _fields->setSource(MappingSource::createNew(u".xlsx"_s, u"Orders"_s, number, path));
        ASSERT_TRUE(testing_support::waitUntil(
            [this] { return !_fields->isLoadingFromFile(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(_fields->loadError().isEmpty()) << _fields->loadError().toStdString();
    }

    QTemporaryDir _folder;
    interfaces_test::StubAppData _appData;
    ColumnMappings _mappings;
    std::unique_ptr<EntityFieldsValuesMapper> _mapper;
    std::unique_ptr<FieldsController> _fields;
};

} // namespace fields_test
