// A fresh folder for one test, whose "databases" folder is where the store opens its file.
#pragma once

#include <qor_test_support/temp_dir.h>
#include <sqlite_access/sqlite_database.h>

class StoreFolderTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SqliteDatabase::setDatabasesPath(tempPath(QStringLiteral("databases")));
    }
    void TearDown() override { SqliteDatabase::setDatabasesPath({}); }
};
