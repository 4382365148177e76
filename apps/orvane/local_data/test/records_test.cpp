/*
 * Checks how the local store's records turn into text, columns and copies, building them in memory
 * without opening a database. Two parameterised suites each run one body over a table of rows: one
 * sends a name through five enum lookups, the other splits a dropped file's path. The remaining
 * tests compare printed forms, column maps and the results of withChanges. The tests share no
 * state, so they can run in any order.
 */
#include <local_data/entity_field_map.h>
#include <local_data/entity_value_map.h>
#include <local_data/imported_file.h>
#include <local_data/mapping_progress.h>
#include <local_data/mapping_source.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Collects the columns in the order the map yields them, so comparing with a list checks their
// order as well as their presence. The values are left out, which keeps times and ids from
// affecting the result.
QStringList keysOf(const SqliteValues &values)
{
    QStringList keys;
    for (const auto &[column, value] : values)
        keys.append(column);
    return keys;
}

struct LookupCase
{
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores,
    // without repeats in one suite.
    const char *label;
    QString name;
    // The expected results are plain ints so that one row can hold values of five unrelated enum
    // types.
    int importedFile;
    int mappingSource;
    int progress;
    int entityType;
    int valueMap;
};

class EnumLookup : public ::testing::TestWithParam<LookupCase>
{
};

// Each name goes through all five lookups, because a name known to one enum may be unknown to
// another: "ignored" gives 2 for progress and 3 for value maps, but 0 elsewhere. Case and spaces
// count, so "Used" and "used " both give 0 where "used" gives 1. A 0 alone does not tell a
// fallback from a match: "mapped" gives 0 for progress, just as an unknown name does.
TEST_P(EnumLookup, MatchesExactlyOrFallsBack)
{
    const LookupCase &c = GetParam();
    // The casts tie these checks to the order of the enumerators: a value inserted ahead of an
    // expected one shifts the number even when the lookup still works.
    EXPECT_EQ(int(ImportedFile::nameToValueMapStates(c.name)), c.importedFile);
    EXPECT_EQ(int(MappingSource::nameToValueMapStates(c.name)), c.mappingSource);
    EXPECT_EQ(int(nameToMappingProgressState(c.name)), c.progress);
    EXPECT_EQ(int(nameToEntityType(c.name)), c.entityType);
    EXPECT_EQ(int(EntityValueMap::nameToValueMapStates(c.name)), c.valueMap);
}

// Columns: ImportedFileStates, MappingSourceStates, MappingProgressStates, EntityTypes,
// ValueMapStates, as the values' positions.
INSTANTIATE_TEST_SUITE_P(Names, EnumLookup,
    ::testing::Values(LookupCase {"null", QString(), 0, 0, 0, 0, 0},
        LookupCase {"empty", u""_s, 0, 0, 0, 0, 0},
        LookupCase {"mapped", u"mapped"_s, 1, 3, 0, 0, 0},
        LookupCase {"used", u"used"_s, 0, 1, 0, 0, 0},
        LookupCase {"capitalised", u"Used"_s, 0, 0, 0, 0, 0},
        LookupCase {"trailing_space", u"used "_s, 0, 0, 0, 0, 0},
        LookupCase {"processed", u"processed"_s, 4, 0, 0, 0, 0},
        LookupCase {"uploaded", u"uploaded"_s, 0, 0, 1, 0, 0},
        LookupCase {"ignored", u"ignored"_s, 0, 0, 2, 0, 3},
        LookupCase {"item_contents", u"itemContents"_s, 0, 0, 0, 2, 0},
        LookupCase {"transaction", u"transaction"_s, 0, 0, 0, 1, 0},
        LookupCase {"editing", u"editing"_s, 0, 0, 0, 0, 4}),
    qor_test::NameBy<&LookupCase::label>());

// This prefixed form differs from what a record writes to its column, which is the bare name, such
// as "itemContents", that the lookups accept.
TEST(EnumText, IsTheEnumNameAPointAndTheValueName)
{
    EXPECT_EQ(enumText(MappingSourceStates::pending), u"MappingSourceStates.pending"_s);
    EXPECT_EQ(enumText(EntityTypes::itemContents), u"EntityTypes.itemContents"_s);
    EXPECT_EQ(enumText(ValueMapStates::prefilled), u"ValueMapStates.prefilled"_s);
    EXPECT_EQ(enumText(ImportedFileStates::ingested), u"ImportedFileStates.ingested"_s);
    EXPECT_EQ(enumText(MappingProgressStates::uploaded), u"MappingProgressStates.uploaded"_s);
}

struct DroppedFileCase
{
    const char *name;
    QString path;
    QString fileName;
    // Keeps the leading dot and the case of the path, as in ".XLSX".
    QString fileType;
};

class DroppedFile : public ::testing::TestWithParam<DroppedFileCase>
{
};

TEST_P(DroppedFile, TakesNameAndExtensionFromTheLastSegment)
{
    const ImportedFile file = ImportedFile::fromXFile(XFile {GetParam().path});
    EXPECT_EQ(file.fileName(), GetParam().fileName);
    EXPECT_EQ(file.fileType(), GetParam().fileType);
    // The path stays as given, with its separators neither unified nor shortened.
    EXPECT_EQ(file.path(), GetParam().path);
    EXPECT_EQ(file.sourceNumber(), u"new"_s);
    EXPECT_EQ(file.state(), ImportedFileStates::added);
}

// Both kinds of slash end a segment, even mixed in one path. Only the last dot of the last segment
// starts the extension: "orders.v2.xlsx" gives ".xlsx", while the dot in the folder "me.d" gives
// "README" none. A dot that opens the name, as in ".hidden", starts no extension either.
INSTANTIATE_TEST_SUITE_P(Paths, DroppedFile,
    ::testing::Values(
        DroppedFileCase {"windows_path",
            u"C:\\Users\\me\\Orders.XLSX"_s, u"Orders.XLSX"_s, u".XLSX"_s},
        DroppedFileCase {"share_path",
            u"\\\\server\\share\\in\\week 2.xlsx"_s, u"week 2.xlsx"_s, u".xlsx"_s},
        DroppedFileCase {"unix_path_with_dots",
            u"/home/me/orders.v2.xlsx"_s, u"orders.v2.xlsx"_s, u".xlsx"_s},
        DroppedFileCase {"mixed_separators", u"C:\\data/in\\book.csv"_s, u"book.csv"_s, u".csv"_s},
        DroppedFileCase {"no_extension", u"/home/me.d/README"_s, u"README"_s, u""_s},
        DroppedFileCase {"hidden_file", u"C:\\in\\.hidden"_s, u".hidden"_s, u""_s},
        DroppedFileCase {"bare_name", u"book.xlsx"_s, u"book.xlsx"_s, u".xlsx"_s}),
    qor_test::CaseName());

TEST(Records, TextForms)
{
    // The current time is harmless here, since the expected text contains no date.
    const ImportedFile file(1, u"Book.xlsx"_s, u"/in/Book.xlsx"_s, u"new"_s, u".xlsx"_s,
        ImportedFileStates::added, DateTime::now());
    EXPECT_EQ(file.toString(), u"ValueMap{id: 1, /in/Book.xlsx -> Book.xlsx,"_s);

    EXPECT_EQ(
        MappingSource(2, u"7"_s, u"Orders"_s, u".xlsx"_s, u"/in"_s, MappingSourceStates::pending)
            .toString(),
        u"7 -> Orders"_s);
    EXPECT_EQ(MappingSource::placeholder().toString(), u"empty"_s);

    // The field name is printed before the column name, the reverse of the constructor's order.
    EXPECT_EQ(
        EntityFieldMap(3, u"Shipped on"_s, u"date"_s, EntityTypes::transaction, u"7"_s).toString(),
        u"ColumnMap{id: 3, transaction: date -> Shipped on,"_s);
    EXPECT_EQ(EntityValueMap(4, u"Berlin"_s, EntityTypes::transaction, u"L1"_s, u"7"_s,
                  u"location"_s, ValueMapStates::selected)
                  .toString(),
        u"id: 4, L1 -> Berlin,"_s);

    const MappingProgress group(
        5, u"S1"_s, u"G1"_s, u"7"_s, MappingProgressStates::uploaded, DateTime::now());
    // The external id comes first and the entity id last, again the reverse of the constructor's
    // order.
    EXPECT_EQ(group.toString(), u"G1 (uploaded) -> S1"_s);
    EXPECT_EQ(MappingProgress::placeholder().toString(), u"Empty"_s);
}

TEST(Records, WriteTheirColumnsInOrderWithIdLast)
{
    const ImportedFile file = ImportedFile::placeholder();
    // A placeholder is enough, because all eight columns are written even when nothing has been
    // set.
    EXPECT_EQ(keysOf(file.toMap()),
        QStringList({u"fileName"_s, u"path"_s, u"sourceNumber"_s, u"fileType"_s, u"state"_s,
            u"importedAt"_s, u"updatedAt"_s, u"id"_s}));
    // With true the map leaves out the id column.
    EXPECT_EQ(keysOf(MappingSource::placeholder().toMap(true)),
        QStringList({u"number"_s, u"name"_s, u"fileType"_s, u"filePath"_s, u"state"_s}));
    const EntityFieldMap field
        = EntityFieldMap::createNew(u"A"_s, EntityTypes::itemContents, u"f"_s, u"1"_s);
    // Here the values are compared too; the expected id is read from the record because createNew
    // was given none.
    EXPECT_EQ(field.toMap(),
        SqliteValues({{u"entityType"_s, u"itemContents"_s}, {u"columnName"_s, u"A"_s},
            {u"fieldName"_s, u"f"_s}, {u"sourceNumber"_s, u"1"_s}, {u"id"_s, field.id()}}));
    EXPECT_EQ(keysOf(EntityValueMap::createNew(
                  u"e"_s, EntityTypes::transaction, u"f"_s, u"r"_s, u"1"_s, ValueMapStates::unset)
                         .toMap(true)),
        QStringList({u"rawValue"_s, u"entityType"_s, u"entityId"_s, u"sourceNumber"_s,
            u"fieldName"_s, u"state"_s}));
    EXPECT_EQ(keysOf(MappingProgress::placeholder().toMap()),
        QStringList({u"entityId"_s, u"externalId"_s, u"sourceNumber"_s, u"state"_s, u"importedAt"_s,
            u"updatedAt"_s, u"fingerprint"_s, u"id"_s}));
}

TEST(Records, CopiesKeepIdentityAndReplaceWhatIsGiven)
{
    const ImportedFile dropped = ImportedFile::fromXFile(XFile {u"/in/Book.xlsx"_s});
    const ImportedFile assigned = ImportedFile::withChanges(dropped, u"7"_s);
    EXPECT_EQ(assigned.id(), dropped.id());
    EXPECT_EQ(assigned.date(), dropped.date());
    EXPECT_EQ(assigned.sourceNumber(), u"7"_s);
    EXPECT_TRUE(ImportedFile::placeholder().isEmpty());
    EXPECT_TRUE(dropped.isNotEmpty());

    const MappingSource source = MappingSource::fromImportedFile(u"7"_s, dropped);
    EXPECT_EQ(source.name(), u"Book.xlsx"_s);
    EXPECT_EQ(source.fileType(), u".xlsx"_s);
    EXPECT_EQ(source.filePath(), u"/in/Book.xlsx"_s);
    EXPECT_EQ(source.state(), MappingSourceStates::pending);
    const MappingSource renamed = MappingSource::withChanges(source, u"Orders"_s);
    EXPECT_EQ(renamed.id(), source.id());
    EXPECT_EQ(renamed.name(), u"Orders"_s);
    EXPECT_EQ(renamed.state(), MappingSourceStates::pending);
    // An empty name argument means keep the present one, so a state can be changed without
    // repeating the name.
    EXPECT_EQ(
        MappingSource::withChanges(source, {}, MappingSourceStates::mapped).name(), u"Book.xlsx"_s);
    EXPECT_EQ(MappingSource::placeholder().id(), 0);
    EXPECT_FALSE(MappingSource::placeholder().isNotEmpty());

    const MappingProgress group = MappingProgress::createNew(u"G1"_s, u"7"_s);
    EXPECT_EQ(group.state(), MappingProgressStates::mapped);
    EXPECT_TRUE(group.isNotEmpty());
    const MappingProgress uploaded
        = MappingProgress::withChanges(group, MappingProgressStates::uploaded, u"S1"_s);
    EXPECT_EQ(uploaded.id(), group.id());
    EXPECT_EQ(uploaded.date(), group.date());
    // Leaving out the entity id keeps "S1" from the earlier change rather than clearing it.
    EXPECT_EQ(
        MappingProgress::withChanges(uploaded, MappingProgressStates::ignored).entityId(), u"S1"_s);
    EXPECT_TRUE(MappingProgress::placeholder().isEmpty());
}

} // namespace
