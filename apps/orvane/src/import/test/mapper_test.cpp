// The entity value mapper: candidate lists, matching raw texts to candidates, items by core item,
// and the indexes following the application data.
#include <import/entity_fields_values_mapper.h>

#include <qor_entities/json.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <random>

using namespace Qt::StringLiterals;

namespace {

using interfaces_test::StubAppData;

// An empty street is still written as an empty string. In the search string it becomes an empty
// part, which the double blank cases further down rely on.
Json locationRecord(const QString &id, const QString &name, const QString &street)
{
    return {{"_id", id.toStdString()}, {"name", name.toStdString()},
        {"streetAddress", street.toStdString()}};
}

// The company brings its full location records, while relatedLocationIds names the places that
// take part in the relation by id alone. The two lists are independent, so a test can offer a
// company more places than the relation uses.
Relation relation(const QString &id, const QString &companyId, const QString &companyName,
    const QList<Json> &locations, const QStringList &relatedLocationIds = {})
{
    // Starting from an array keeps a company without locations an empty list; the generated data
    // below makes such companies too.
    Json locationList = Json::array();
    for (const Json &location : locations)
        locationList.push_back(location);
    Json related = Json::array();
    for (const QString &locationId : relatedLocationIds)
        related.push_back(locationId.toStdString());
    return Relation::fromJson({{"_id", id.toStdString()},
        {"relatedCompany",
            {{"_id", companyId.toStdString()}, {"name", companyName.toStdString()},
                {"locations", locationList}}},
        {"relatedLocations", related}});
}

// The first three fields are needed by the cases below; the rest default to null strings, so a
// designated initializer can leave them out. item() then writes them as empty texts instead of
// dropping the keys.
struct ItemFields
{
    QString id;
    QString coreItemId;
    QString name;
    QString qord = {};
    QString number = {};
    QString gs1code = {};
    QString ean = {};
    QString englishName = {};
};

// The core item's name is the same fixed text in each record. No expected search string contains
// it, so a mapper that began to search core names would fail the item tests.
Item item(const ItemFields &fields)
{
    Json record = {{"_id", fields.id.toStdString()}, {"name", fields.name.toStdString()},
        {"qord", fields.qord.toStdString()}, {"number", fields.number.toStdString()},
        {"coreItem",
            {{"_id", fields.coreItemId.toStdString()}, {"name", "core name"},
                {"gs1code", fields.gs1code.toStdString()},
                {"ean", {{"code", fields.ean.toStdString()}}}}}};
    // Without an English name the record carries no display names, and the candidate is expected
    // to fall back to the item's own name, as "Euro Pallet" does.
    if (!fields.englishName.isEmpty()) {
        // The Dutch entry comes first on purpose: a mapper that took the first translation instead
        // of the one in its language would show "Dutch name".
        record["displayNames"] = Json::array({{{"_id", "n1"}, {"language", "nl"},
                                                  {"translation", "Dutch name"}},
            {{"_id", "n2"}, {"language", "en"}, {"translation", fields.englishName.toStdString()}}});
    }
    return Item::fromJson(record);
}

// Order and duplicates are kept, since the tests check both: two items on one core item must give
// their identifier twice.
QStringList identifiers(const QList<DataValue> &values)
{
    QStringList result;
    for (const DataValue &value : values)
        result.append(value.identifier());
    return result;
}

QStringList searchStrings(const QList<DataValue> &values)
{
    QStringList result;
    for (const DataValue &value : values)
        result.append(value.searchString());
    return result;
}

// The data most cases below run against. Words are shared on purpose: "harbor" is in three
// locations, "acme" in a company name and a location id, "depot" in an id and two names, and
// two items share the core item PALLET while a third is named "Pallet".
void fillModel(StubAppData &model)
{
    // The order is part of the expectations: candidates follow it, and ties between word hits are
    // settled by it. Moving a relation or a location changes the expected answers below.
    model.setRelations({
        relation(u"R-1"_s, u"C-1"_s, u"Acme Logistics"_s,
            {locationRecord(u"L-ROT"_s, u"Harbor Rotterdam"_s, u"Quay 1"_s),
                locationRecord(u"L-VEN"_s, u"Harbor Venlo"_s, QString())}),
        relation(u"R-2"_s, u"C-2"_s, u"Borg Transport"_s,
            {locationRecord(u"L-BORG"_s, u"Borg Depot"_s, u"Harbor Road 5"_s),
                locationRecord(u"ACME"_s, u"Acme Outlet"_s, u"Outlet Lane 2"_s),
                locationRecord(u"DEPOT"_s, u"Main Gate"_s, u"Gate 7"_s)}),
        relation(u"R-3"_s, u"C-3"_s, u"Cargo Hub"_s,
            {locationRecord(u"L-D1"_s, u"Depot"_s, u"Dock 1"_s)}),
    });
    // CRATE stands before the PALLET items and its English name also holds the word "pallet", so
    // simply taking the first word hit for "Pallet" would give the wrong item. Tests also address
    // these items by position, I-1 being at index 1.
    model.setItems({
        item({.id = u"I-3"_s,
            .coreItemId = u"CRATE"_s,
            .name = u"Krat"_s,
            .qord = u"Q-3"_s,
            .number = u"N-3"_s,
            .gs1code = u"8710003"_s,
            .englishName = u"Pallet Crate"_s}),
        item({.id = u"I-1"_s,
            .coreItemId = u"PALLET"_s,
            .name = u"Euro Pallet"_s,
            .qord = u"Q-1"_s,
            .number = u"N-1"_s,
            .gs1code = u"8710001"_s,
            .ean = u"5410001"_s}),
        item({.id = u"I-2"_s,
            .coreItemId = u"PALLET"_s,
            .name = u"Pallet Blue"_s,
            .qord = u"Q-2"_s,
            .number = u"N-2"_s}),
        item({.id = u"I-4"_s, .coreItemId = u"SKID"_s, .name = u"Pallet"_s}),
    });
}

// The mapper holds a pointer to the model, so the model has to be declared first: members are
// built in that order and destroyed in reverse. SetUp runs after both exist, so the mapper is
// created before the data is set and has to pick it up later.
class MapperTest : public ::testing::Test
{
protected:
    void SetUp() override { fillModel(model); }

    StubAppData model;
    EntityFieldsValuesMapper mapper {&model, u"en"_s};
};

TEST_F(MapperTest, MappingTypesOfTheFields)
{
    EXPECT_EQ(mapper.getMappingType(u"id"_s, EntityTypes::transaction), MappingTypes::groupBy);
    EXPECT_EQ(mapper.getMappingType(u"sender"_s, EntityTypes::transaction), MappingTypes::entityId);
    EXPECT_EQ(
        mapper.getMappingType(u"balance"_s, EntityTypes::itemContents), MappingTypes::enumValue);
    // The field name alone does not decide: "sender" is known for a transaction but not for the
    // placeholder type.
    EXPECT_EQ(mapper.getMappingType(u"sender"_s, EntityTypes::placeholder), MappingTypes::notSet);
    EXPECT_EQ(mapper.language(), u"en"_s);
}

TEST_F(MapperTest, LocationsOfEveryRelatedCompanyInOrder)
{
    // One relation goes in front of the model's own and one behind, so the check covers the order
    // across relations as well as within a company.
    QList<Relation> relations = model.getRelations(true);
    // Only L-ROT takes part in this relation; its company's other place is offered too.
    relations.prepend(relation(u"R-0"_s, u"C-0"_s, u"Zeta"_s,
        {locationRecord(u"Z-1"_s, u"Zeta One"_s, u"Road 1"_s),
            locationRecord(u"Z-2"_s, u"Zeta Two"_s, u"Road 2"_s)},
        {u"Z-1"_s}));
    relations.append(Relation::fromWhatever(u"Walk In"_s, u"Walk In Shop"_s));
    model.setRelations(relations);

    const QList<DataValue> senders = mapper.getMap(u"sender"_s, EntityTypes::transaction);
    // Two places of Zeta, two of Acme Logistics, three of Borg Transport, one of Cargo Hub and the
    // one made on this device: 2 + 2 + 3 + 1 + 1.
    ASSERT_EQ(senders.size(), 9);
    // The ninth candidate is left out here and checked by its display value further down.
    EXPECT_EQ(identifiers(senders).mid(0, 8),
        (QStringList {u"Z-1"_s, u"Z-2"_s, u"L-ROT"_s, u"L-VEN"_s, u"L-BORG"_s, u"ACME"_s,
            u"DEPOT"_s, u"L-D1"_s}));
    // The parts are company name, location name, street, location id and company id, joined by
    // single blanks. An empty street leaves two blanks in a row, and matching depends on that
    // empty part.
    EXPECT_EQ(searchStrings(senders).mid(2, 2),
        (QStringList {u"Acme Logistics Harbor Rotterdam Quay 1 L-ROT C-1"_s,
            u"Acme Logistics Harbor Venlo  L-VEN C-1"_s}));
    // Relations made on this device are offered as well.
    EXPECT_EQ(senders.last().displayValue(), u"Walk In Shop"_s);
    EXPECT_EQ(senders[2].displayValue(), u"Harbor Rotterdam"_s);
    for (const DataValue &value : senders)
        EXPECT_TRUE(value.isSelected());
    EXPECT_EQ(
        identifiers(mapper.getMap(u"receiver"_s, EntityTypes::transaction)), identifiers(senders));
}

TEST_F(MapperTest, ItemsWithTheirNameInTheMappersLanguage)
{
    const QList<DataValue> items = mapper.getMap(u"content"_s, EntityTypes::transaction);
    ASSERT_EQ(items.size(), 4);
    // There is one candidate per item, identified by its core item, so identifiers are not unique:
    // I-1 and I-2 both appear as PALLET.
    EXPECT_EQ(identifiers(items), (QStringList {u"CRATE"_s, u"PALLET"_s, u"PALLET"_s, u"SKID"_s}));
    EXPECT_EQ(items[0].displayValue(), u"Pallet Crate"_s);
    // Missing codes keep their place: I-3 lacks only the ean and ends in one blank, I-2 lacks both
    // codes and ends in two. "Krat" does not appear, because the English name replaces it in the
    // search string too.
    EXPECT_EQ(searchStrings(items).mid(0, 3),
        (QStringList {u"Pallet Crate I-3 Q-3 N-3 8710003 "_s,
            u"Euro Pallet I-1 Q-1 N-1 8710001 5410001"_s, u"Pallet Blue I-2 Q-2 N-2  "_s}));
    EXPECT_TRUE(items[1].isSelected());
}

TEST_F(MapperTest, EnumValuesInDeclaredOrder)
{
    const QList<DataValue> types = mapper.getMap(u"type"_s, EntityTypes::transaction);
    // The placeholder value counts as a candidate like the others, hence the full enum count and
    // its place at the front.
    ASSERT_EQ(types.size(), qsizetype(enumCount<TransactionTypes>));
    EXPECT_EQ(types.first().identifier(), u"placeholder"_s);
    EXPECT_EQ(types[1].displayValue(), u"inboundShipment"_s);
    // The search string of an enum value is lower-cased while its display value keeps its letters,
    // which is why "INTRANSIT" can match by lower-casing the text alone.
    EXPECT_EQ(types[1].searchString(), u"inboundshipment"_s);

    EXPECT_EQ(identifiers(mapper.getMap(u"status"_s, EntityTypes::transaction)),
        (QStringList {u"accepted"_s, u"active"_s, u"rejected"_s, u"drafted"_s, u"created"_s,
            u"inTransit"_s, u"completed"_s, u"disputed"_s, u"deleted"_s, u"frozen"_s}));
    EXPECT_EQ(identifiers(mapper.getMap(u"condition"_s, EntityTypes::itemContents)),
        (QStringList {u"whole"_s, u"dirty"_s, u"broken"_s, u"consolidated"_s, u"missing"_s}));
    EXPECT_EQ(identifiers(mapper.getMap(u"balance"_s, EntityTypes::itemContents)),
        (QStringList {u"balance"_s, u"sale"_s, u"balance_correction"_s}));
}

TEST_F(MapperTest, FieldsWithoutCandidates)
{
    EXPECT_TRUE(mapper.getMap(u"note"_s, EntityTypes::transaction).isEmpty());
    EXPECT_TRUE(mapper.getMap(u"id"_s, EntityTypes::transaction).isEmpty());
    EXPECT_TRUE(mapper.getMap(u"date"_s, EntityTypes::transaction).isEmpty());
    EXPECT_TRUE(mapper.getMap(u"initialQuantity"_s, EntityTypes::itemContents).isEmpty());
    // "status" has candidates for a transaction, so this checks that the entity type takes part in
    // the lookup.
    EXPECT_TRUE(mapper.getMap(u"status"_s, EntityTypes::itemContents).isEmpty());
    EXPECT_TRUE(mapper.getMap(u"sender"_s, EntityTypes::placeholder).isEmpty());
    // Field names are exact: an unknown one counts as the note.
    EXPECT_TRUE(mapper.getMap(u"Sender"_s, EntityTypes::transaction).isEmpty());
}

// Plain character pointers keep a case a simple aggregate; the test turns them into QString when
// it runs.
struct MatchCase
{
    // This becomes part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char *name;
    EntityTypes entityType;
    const char16_t *fieldName;
    const char16_t *text;
    const char16_t *identifier; // empty: no candidate
    const char16_t *displayValue = nullptr; // checked where candidates share an identifier
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const MatchCase &matchCase, std::ostream *os)
{
    *os << matchCase.name;
}

class MatchToFilter : public MapperTest, public ::testing::WithParamInterface<MatchCase>
{
};

TEST_P(MatchToFilter, FindsTheBestCandidate)
{
    const MatchCase &c = GetParam();
    // GoogleTest builds a new fixture for each parameter, so a case never profits from an index
    // that an earlier case made the mapper build.
    const DataValue found = mapper.matchToFilter(
        c.entityType, QString::fromUtf16(c.fieldName), QString::fromUtf16(c.text));
    // A miss comes back as a value with an empty identifier. QString treats null and empty as
    // equal, so either form satisfies the cases that expect nothing.
    EXPECT_EQ(found.identifier(), QString::fromUtf16(c.identifier));
    if (c.displayValue) {
        EXPECT_EQ(found.displayValue(), QString::fromUtf16(c.displayValue));
    }
}

constexpr EntityTypes tx = EntityTypes::transaction;
constexpr EntityTypes ic = EntityTypes::itemContents;

// The expected answers follow the steps of referenceMatch below: a lone identifier hit, then a
// lone hit once display values are added, then word counts. "q-2", for instance, equals no
// identifier and no display value, and I-2 is its single word hit.
INSTANTIATE_TEST_SUITE_P(Cases, MatchToFilter,
    ::testing::Values(MatchCase {"StatusInCapitals", tx, u"status", u"INTRANSIT", u"inTransit"},
        MatchCase {"StatusWordsApart", tx, u"status", u"in transit", u""},
        // The trailing blank gives an empty word, which no enum search string holds.
        MatchCase {"StatusWithTrailingBlank", tx, u"status", u"Completed ", u"completed"},
        MatchCase {"TypePlaceholder", tx, u"type", u"Placeholder", u"placeholder"},
        MatchCase {"Condition", ic, u"condition", u"Broken", u"broken"},
        MatchCase {"Balance", ic, u"balance", u"BALANCE_CORRECTION", u"balance_correction"},
        // "acme" is also a word of L-ROT and L-VEN, which come first.
        MatchCase {"LocationIdIgnoringCase", tx, u"sender", u"Acme", u"ACME"},
        MatchCase {"LocationName", tx, u"receiver", u"harbor ROTTERDAM", u"L-ROT"},
        // DEPOT's id wins over L-D1's name "Depot"; both lists are one hit list.
        MatchCase {"IdentifierBeforeDisplayValue", tx, u"sender", u"depot", u"DEPOT"},
        MatchCase {"DisplayValueOfAnotherId", tx, u"sender", u"Main Gate", u"DEPOT"},
        // The empty word hits L-VEN (no street address): L-VEN 2, L-ROT 1, ACME 1.
        MatchCase {"DoubleBlankHitsEmptyParts", tx, u"sender", u"acme  x", u"L-VEN"},
        MatchCase {"SingleBlankIsTwoEmptyWords", tx, u"sender", u" ", u"L-VEN"},
        // L-BORG holds both words, the others only "harbor".
        MatchCase {"MostWordsWin", tx, u"sender", u"harbor borg", u"L-BORG"},
        // One each (L-BORG's two "borg" parts count once): the earlier word's hit wins.
        MatchCase {"TieGoesToTheFirstOccurred", tx, u"sender", u"rotterdam borg", u"L-ROT"},
        MatchCase {"TieOtherOrder", tx, u"sender", u"borg rotterdam", u"L-BORG"},
        MatchCase {"NoWordHit", tx, u"sender", u"nowhere", u""},
        MatchCase {"EmptyText", tx, u"sender", u"", u""},
        // Two identifier hits decide nothing, and SKID's display hit joins them in one list,
        // which decides nothing either; PALLET counts 2 against CRATE's and SKID's 1, and its
        // first word hit is I-1 although CRATE's item comes first.
        MatchCase {"TwoItemsOnOneCoreItem", tx, u"content", u"Pallet", u"PALLET", u"Euro Pallet"},
        MatchCase {"ItemName", tx, u"content", u"PALLET BLUE", u"PALLET", u"Pallet Blue"},
        MatchCase {"ItemQord", tx, u"content", u"q-2", u"PALLET", u"Pallet Blue"},
        MatchCase {"ItemGs1Code", tx, u"content", u"8710003", u"CRATE"},
        MatchCase {"ItemEanCode", tx, u"content", u"5410001", u"PALLET", u"Euro Pallet"},
        MatchCase {"CoreItemId", tx, u"content", u"crate", u"CRATE"},
        // The item's own name is not its English one.
        MatchCase {"NameInAnotherLanguage", tx, u"content", u"krat", u""},
        MatchCase {"NoteHasNoCandidates", tx, u"note", u"acme", u""},
        MatchCase {"IdHasNoCandidates", tx, u"id", u"INTRANSIT", u""},
        MatchCase {"StatusOfItemContents", ic, u"status", u"inTransit", u""},
        MatchCase {
            "PlaceholderEntityType", EntityTypes::placeholder, u"status", u"inTransit", u""}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

TEST_F(MapperTest, ItemByCoreItemId)
{
    const Item first = mapper.getItem(u"PALLET"_s);
    // Two items share this core item, and the one earlier in the model is the answer: I-1 at index
    // 1, not I-2 at index 2.
    EXPECT_TRUE(first.isSameObject(model.getItems().at(1)));

    // An unknown core item still gives a usable item: it has the id "new" and carries the core
    // item id that was asked for.
    const Item local = mapper.getItem(u"CORE-UNKNOWN"_s);
    EXPECT_EQ(local.coreItem().id(), u"CORE-UNKNOWN"_s);
    EXPECT_EQ(local.id(), u"new"_s);
    // Core item ids are exact.
    EXPECT_EQ(mapper.getItem(u"pallet"_s).id(), u"new"_s);
}

TEST_F(MapperTest, AnswersFollowTheModel)
{
    // These three questions make the mapper answer from the old data first. Without them the
    // checks below could pass even if an index, once built, never followed the model.
    ASSERT_EQ(mapper.matchToFilter(tx, u"sender"_s, u"l-rot"_s).identifier(), u"L-ROT"_s);
    ASSERT_EQ(mapper.matchToFilter(tx, u"content"_s, u"crate"_s).identifier(), u"CRATE"_s);
    ASSERT_EQ(mapper.getItem(u"CRATE"_s).id(), u"I-3"_s);

    model.setRelations({relation(
        u"R-9"_s, u"C-9"_s, u"Nine"_s, {locationRecord(u"L-9"_s, u"Nine Place"_s, u"Road 9"_s)})});
    EXPECT_EQ(identifiers(mapper.getMap(u"receiver"_s, tx)), QStringList {u"L-9"_s});
    EXPECT_TRUE(mapper.matchToFilter(tx, u"sender"_s, u"l-rot"_s).isEmpty());
    // "nine" equals neither the id "l-9" nor the name "nine place", so it is answered through the
    // words; the line above covers the old identifier. Together they show that both kinds of
    // lookup were renewed.
    EXPECT_EQ(mapper.matchToFilter(tx, u"sender"_s, u"nine"_s).identifier(), u"L-9"_s);

    model.setItems({item({.id = u"I-7"_s, .coreItemId = u"CRATE"_s, .name = u"Big Crate"_s})});
    EXPECT_EQ(mapper.matchToFilter(tx, u"content"_s, u"crate"_s).displayValue(), u"Big Crate"_s);
    EXPECT_EQ(mapper.getItem(u"CRATE"_s).id(), u"I-7"_s);
    // setItems replaces the whole list, so a core item that was found before must now be answered
    // as unknown.
    EXPECT_EQ(mapper.getItem(u"PALLET"_s).id(), u"new"_s);

    // Storing a single item has to renew the answers as well. It joins I-7 instead of replacing
    // it, hence two candidates.
    model.persistItem(item({.id = u"I-8"_s, .coreItemId = u"PALLET"_s, .name = u"Pallet"_s}));
    EXPECT_EQ(mapper.getItem(u"PALLET"_s).id(), u"I-8"_s);
    EXPECT_EQ(mapper.getMap(u"content"_s, tx).size(), 2);
}

TEST_F(MapperTest, PreparedCandidatesAnswerAlikeAndADataChangeMeanwhileWins)
{
    using testing_support::await;
    const DataValue before = mapper.matchToFilter(tx, u"sender"_s, u"l-rot"_s);
    model.setRelations(model.getRelations(true)); // same data, a new revision
    await(mapper.prepare(tx, u"sender"_s));
    EXPECT_EQ(mapper.matchToFilter(tx, u"sender"_s, u"l-rot"_s).identifier(), before.identifier());
    await(mapper.prepare(tx, u"status"_s)); // fixed candidates: nothing to do

    // Sender and receiver offer the same locations: the second prepare waits for the build
    // the first one started, and both end.
    model.setRelations(model.getRelations(true));
    auto senders = mapper.prepare(tx, u"sender"_s);
    auto receivers = mapper.prepare(tx, u"receiver"_s);
    // The second one is awaited first to show that it ends although the test has not yet awaited
    // the build it waits for.
    await(std::move(receivers));
    EXPECT_EQ(
        mapper.matchToFilter(tx, u"receiver"_s, u"l-rot"_s).identifier(), before.identifier());
    // The first one is awaited too, so that it has ended before the next data change and cannot
    // blur what that step checks.
    await(std::move(senders));

    // The data changes while a build runs: the build is dropped and answers follow the change.
    auto preparing = mapper.prepare(tx, u"content"_s);
    // The change comes after prepare was called and before it is awaited, so whatever the build
    // gathered from the four old items must not be used for the answers below.
    model.setItems({item({.id = u"I-7"_s, .coreItemId = u"CRATE"_s, .name = u"Big Crate"_s})});
    await(std::move(preparing));
    EXPECT_EQ(mapper.matchToFilter(tx, u"content"_s, u"crate"_s).displayValue(), u"Big Crate"_s);
    EXPECT_EQ(mapper.getMap(u"content"_s, tx).size(), 1);
}

// The matching rules written out plainly over the candidate list, to hold the indexed form to.
DataValue referenceMatch(const QList<DataValue> &candidates, const QString &text)
{
    const QString filter = text.toLower();
    // Only a text without any character ends here. A single blank goes on and is matched as words.
    if (filter.isEmpty())
        return DataValue::empty();
    // Splitting keeps empty parts: "acme  x" gives "acme", "" and "x", and " " gives two empty
    // words. An empty word hits candidates whose search string has an empty part.
    const QStringList words = filter.split(u' ');

    // Both passes below fill this one list and it is not cleared between them. Two identifier hits
    // therefore leave the question open, whatever the display values add.
    QList<DataValue> hits;
    for (const DataValue &candidate : candidates) {
        if (candidate.identifier().toLower() == filter)
            hits.append(candidate);
    }
    if (hits.size() == 1)
        return hits.first();
    for (const DataValue &candidate : candidates) {
        if (candidate.displayValue().toLower() == filter)
            hits.append(candidate);
    }
    // Reached with one hit only if no identifier matched and exactly one display value did, as for
    // "main gate". None or several go on to the words.
    if (hits.size() == 1)
        return hits.first();

    // Hits are gathered word by word and, within a word, in candidate order. This order settles
    // ties later, so the two loops below cannot be swapped.
    QList<DataValue> wordHits;
    for (const QString &word : words) {
        for (const DataValue &candidate : candidates) {
            // A word has to equal a whole part of the search string; "harb" does not hit "harbor".
            // A candidate counts once per word however many of its parts match, but a word that
            // occurs twice in the text counts twice.
            if (candidate.searchString().toLower().split(u' ').contains(word))
                wordHits.append(candidate);
        }
    }
    if (wordHits.isEmpty())
        return DataValue::empty();
    if (wordHits.size() == 1)
        return wordHits.first();

    // QHash has no dependable order, so the identifiers are also listed as they are first met; the
    // tie rule below needs that order.
    QStringList order;
    QHash<QString, int> counts;
    for (const DataValue &hit : wordHits) {
        if (!counts.contains(hit.identifier()))
            order.append(hit.identifier());
        // Hits are counted per identifier, so candidates that share one add up: for "pallet" I-1
        // and I-2 together give PALLET 2.
        ++counts[hit.identifier()];
    }
    QString best = order.first();
    for (const QString &identifier : order) {
        // The strict comparison leaves a tie with the identifier met first. For "rotterdam borg"
        // L-ROT is met first with 1, and L-BORG, ACME and DEPOT, also with 1, do not replace it.
        if (counts.value(identifier) > counts.value(best))
            best = identifier;
    }
    // Among candidates sharing the winning identifier the earliest word hit is returned, even if a
    // later one holds more of the words.
    for (const DataValue &hit : wordHits) {
        if (hit.identifier() == best)
            return hit;
    }
    return DataValue::empty();
}

// Compares objects instead of identifiers, because several candidates can share an identifier and
// the right one of them is wanted.
qsizetype positionOf(const QList<DataValue> &candidates, const DataValue &value)
{
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (candidates[i].isSameObject(value))
            return i;
    }
    // A miss gives -1 and an object that is neither a candidate nor the empty value gives -2, so a
    // match made from a foreign object is not mistaken for a miss.
    return value.isSameObject(DataValue::empty()) ? -1 : -2;
}

// Every draw comes from one seeded generator, so adding, removing or moving a draw changes all the
// data after it. The same seed need not give the same data with another compiler or standard
// library, so tests should not expect particular texts.
class GeneratedData
{
public:
    explicit GeneratedData(unsigned seed)
        : _random(seed)
    { }

    // Gives 0 to bound - 1; bound has to be at least 1, since zero would make the range invalid.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(_random); }

    QString word()
    {
        // The words are chosen to collide: pairs that differ in letter case, also outside ASCII,
        // words that are ids of generated locations and core items, an enum value, and an empty
        // text.
        static const QStringList vocabulary {u"harbor"_s, u"Harbor"_s, u"depot"_s, u"north"_s,
            u"South"_s, u"acme"_s, u"BORG"_s, u"x"_s, u"L-1"_s, u"l-2"_s, u"core-1"_s, u"Ä"_s,
            u"ä"_s, u"inTransit"_s, u"12"_s, QString()};
        return vocabulary.at(below(int(vocabulary.size())));
    }

    QString words(int most)
    {
        QStringList parts;
        // Gives one to `most` words. As a word can be empty, the joined text can hold double
        // blanks, as "x", "" and "12" give "x  12", or be empty altogether.
        const int count = below(most) + 1;
        for (int i = 0; i < count; ++i)
            parts.append(word());
        return parts.join(u' ');
    }

    QString changeCase(const QString &text)
    {
        switch (below(3)) {
        case 0:
            return text.toUpper();
        case 1:
            return text.toLower();
        default:
            return text;
        }
    }

    // The candidates must not be empty, as one is drawn even for the texts that do not use it.
    QString rawText(const QList<DataValue> &candidates)
    {
        const DataValue &candidate = candidates.at(below(int(candidates.size())));
        // Half of the outcomes are taken from a real candidate, so matches are frequent. Values 4
        // and 5 both reach the default, which makes a third of the texts plain random words.
        switch (below(6)) {
        case 0:
            return changeCase(candidate.identifier());
        case 1:
            return changeCase(candidate.displayValue());
        case 2:
            return candidate.searchString();
        case 3: {
            // Blanks around and between words, single and double.
            QString text = words(3);
            // Doubling comes before the blanks at the ends are added, so those stay single while
            // the inner ones may be doubled.
            if (below(2))
                text.replace(u' ', u"  "_s);
            if (below(2))
                text.prepend(u' ');
            if (below(2))
                text.append(u' ');
            return changeCase(text);
        }
        default:
            return changeCase(words(3));
        }
    }

    void fill(StubAppData &model)
    {
        QList<Relation> relations;
        for (int r = 0; r < 25; ++r) {
            QList<Json> locations;
            // Zero to three locations, so relations without candidates are covered too.
            const int count = below(4);
            for (int l = 0; l < count; ++l) {
                // A small id pool, so some locations share an id and some ids are words.
                const QString id = below(4) == 0 ? word() : u"L-"_s + QString::number(below(30));
                // A drawn word can be empty, and L-0 stands in for it so that no location has an
                // empty id. About a third of the streets are left empty to give search strings
                // with empty parts.
                locations.append(locationRecord(
                    id.isEmpty() ? u"L-0"_s : id, words(2), below(3) == 0 ? QString() : words(2)));
            }
            relations.append(relation(
                u"R-"_s + QString::number(r), u"C-"_s + QString::number(r), words(2), locations));
        }
        model.setRelations(relations);

        QList<Item> items;
        for (int i = 0; i < 40; ++i) {
            const auto optional = [this] { return below(2) ? word() : QString(); };
            // Forty items over twelve core items make shared identifiers certain, which the
            // counting per identifier needs. "core-1" is also in the vocabulary, so a random text
            // can equal an identifier.
            items.append(item({.id = u"I-"_s + QString::number(i),
                .coreItemId = u"core-"_s + QString::number(below(12)),
                .name = words(2),
                .qord = optional(),
                .number = optional(),
                .gs1code = optional(),
                .ean = optional()}));
        }
        model.setItems(items);
    }

private:
    std::mt19937 _random;
};

TEST(MapperMatching, IndexedMatchingEqualsThePlainRules)
{
    GeneratedData data(20240611u);
    StubAppData model;
    data.fill(model);
    EntityFieldsValuesMapper mapper(&model, u"en"_s);

    // One field for each source of candidates, locations and items, and two enum fields, whose
    // search strings hold a single word.
    const QList<std::pair<EntityTypes, QString>> fields {
        {tx, u"sender"_s}, {tx, u"content"_s}, {tx, u"status"_s}, {ic, u"condition"_s}};
    for (const auto &[entityType, fieldName] : fields) {
        const QList<DataValue> candidates = mapper.getMap(fieldName, entityType);
        // An assertion rather than an expectation, because drawing a raw text needs at least one
        // candidate.
        ASSERT_FALSE(candidates.isEmpty()) << fieldName.toStdString();
        int wordCounted = 0;
        for (int i = 0; i < 1500; ++i) {
            const QString text = data.rawText(candidates);
            const DataValue expected = referenceMatch(candidates, text);
            const DataValue found = mapper.matchToFilter(entityType, fieldName, text);
            // Positions can be compared because the mapper is expected to answer with the very
            // objects it listed in getMap. A copy with equal contents would give -2 and fail.
            EXPECT_EQ(positionOf(candidates, found), positionOf(candidates, expected))
                << fieldName.toStdString() << " \"" << text.toStdString() << '"';
            // Counts every expected match, whether found by identifier, display value or words.
            wordCounted += expected.isNotEmpty() ? 1 : 0;
        }
        // The generated texts must reach matches, not only misses.
        EXPECT_GT(wordCounted, 300) << fieldName.toStdString();
    }
}

} // namespace
