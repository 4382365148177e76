// The cache of the application data and the dispose rules of the application's models.
#include <qor_entities/json.h>
#include <qor_interfaces/app_bar_interface.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// The cache without an application behind it.
class CacheOnly : public AppDataModelInterface
{
public:
    // Both loads finish at once and leave the lists alone, so a test's cache holds just what the
    // test puts in.
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

// Builds the relation through its JSON form, with a company id derived from the relation's: R1
// belongs to company C-R1. Two relations made with different ids therefore never share a company
// id.
Relation relation(const QString &id, const QString &companyName, const QString &locationId = {})
{
    Json record = {{"_id", id.toStdString()},
        {"relatedCompany",
            {{"_id", QString(u"C-"_s + id).toStdString()}, {"name", companyName.toStdString()},
                {"locations", Json::array()}}}};
    // Without a location id the array stays empty, and the relation adds nothing to the address
    // index.
    if (!locationId.isEmpty()) {
        record["relatedCompany"]["locations"].push_back(
            {{"_id", locationId.toStdString()}, {"name", "Depot"}});
    }
    return Relation::fromJson(record);
}

// Reduces the relations to their ids in list order, so one comparison checks content, order and
// length.
QStringList ids(const QList<Relation> &relations)
{
    QStringList result;
    for (const Relation &r : relations)
        result.append(r.id());
    return result;
}

TEST(AppDataModelInterface, PersistRelationReplacesInPlaceOrAppends)
{
    CacheOnly cache;
    cache.setRelations({relation(u"R1"_s, u"A"_s), relation(u"R2"_s, u"B"_s),
        relation(u"R3"_s, u"C"_s), relation(u"R4"_s, u"D"_s), relation(u"R5"_s, u"E"_s)});

    // R3 is third of the five, so its replacement must turn up at index 2, while the unknown R6
    // becomes the sixth entry.
    const Relation changed = relation(u"R3"_s, u"C renamed"_s);
    await(cache.persistRelation(changed));
    await(cache.persistRelation(relation(u"R6"_s, u"F"_s)));

    const QList<Relation> all = cache.getRelations(true);
    EXPECT_EQ(ids(all), (QStringList{u"R1"_s, u"R2"_s, u"R3"_s, u"R4"_s, u"R5"_s, u"R6"_s}));
    // Compares identity and not just the id: the cache must hand back the very record it was
    // given.
    EXPECT_TRUE(all.at(2).isSameObject(changed));
}

TEST(AppDataModelInterface, ServerRelationsLeaveOutLocalOnes)
{
    CacheOnly cache;
    // The typed relation and the placeholder both count as local, so of three cached relations
    // only R1 is left when local ones are excluded.
    const Relation local = Relation::fromWhatever(u"Typed Co"_s, u"Typed place"_s);
    cache.setRelations({relation(u"R1"_s, u"A"_s), local, Relation::placeholder()});

    EXPECT_EQ(cache.getRelations(true).size(), 3);
    EXPECT_EQ(ids(cache.getRelations(false)), QStringList{u"R1"_s});
}

TEST(AppDataModelInterface, BaseAddressOfTheFirstRelationHoldingTheLocation)
{
    CacheOnly cache;
    // L2 belongs to both R2 and R3. The index keeps the first it meets, so company B answers and C
    // is passed over.
    cache.setRelations({relation(u"R1"_s, u"A"_s, u"L1"_s), relation(u"R2"_s, u"B"_s, u"L2"_s),
        relation(u"R3"_s, u"C"_s, u"L2"_s)});

    const BaseAddress found = cache.baseAddressFromRelation(u"L2"_s);
    EXPECT_EQ(found.company().name(), u"B"_s);
    EXPECT_EQ(found.location().id(), u"L2"_s);

    // The answer follows the cache.
    cache.setRelations({relation(u"R3"_s, u"C"_s, u"L2"_s)});
    // Setting the relations moved the revision, so the index built for the lookup above is dropped
    // and R3, now the sole holder of L2, answers.
    EXPECT_EQ(cache.baseAddressFromRelation(u"L2"_s).company().name(), u"C"_s);

    // No relation holds L9, so company and location both come from the shared placeholders, which
    // the identity checks tell apart from merely empty records.
    const BaseAddress none = cache.baseAddressFromRelation(u"L9"_s);
    EXPECT_TRUE(none.company().isSameObject(Relation::placeholder().company()));
    EXPECT_TRUE(none.location().isSameObject(Location::placeholder()));
}

TEST(AppDataModelInterface, ListsAreCopies)
{
    CacheOnly cache;
    EXPECT_TRUE(cache.getItems().isEmpty());

    cache.setItems({Item::fromCoreItemId(u"ci-1"_s)});
    // Clearing the returned list must leave the cached one at its single item.
    QList<Item> items = cache.getItems();
    items.clear();
    EXPECT_EQ(cache.getItems().size(), 1);

    const Item other = Item::fromJson(Json{{"_id", "itm-2"}, {"name", "Crate"}, {"coreItem", "ci-2"}});
    // The first call appends itm-2 beside the item already there; the second finds that id and
    // replaces it, so the count is 2 and not 3.
    cache.persistItem(other);
    cache.persistItem(other);
    EXPECT_EQ(cache.getItems().size(), 2);

    await(cache.loadingData()); // complete at once: the interface does not track loading
}

TEST(AppDataModelInterface, RevisionChangesWithEveryList)
{
    CacheOnly cache;
    quint64 seen = cache.revision();
    // Each call compares with the revision last seen and then takes over the new one, so a check
    // covers only what happened since the check before it.
    const auto changed = [&] {
        const bool moved = cache.revision() != seen;
        seen = cache.revision();
        return moved;
    };
    cache.setRelations({relation(u"R1"_s, u"A"_s)});
    EXPECT_TRUE(changed());
    // An empty list set over an empty one still counts as a change, since the setters do not
    // compare contents.
    cache.setItems({});
    EXPECT_TRUE(changed());
    cache.setCoreItems({});
    EXPECT_TRUE(changed());
    await(cache.persistRelation(relation(u"R2"_s, u"B"_s)));
    EXPECT_TRUE(changed());
    cache.persistItem(Item::fromCoreItemId(u"ci-1"_s));
    EXPECT_TRUE(changed());
    (void)cache.getRelations(true);
    (void)cache.baseAddressFromRelation(u"L1"_s);
    // Reads must leave the revision alone, including the address lookup that builds the index; if
    // it moved the revision, the index would be stale as soon as it was made.
    EXPECT_FALSE(changed());
}

// Of the two notifications only the one before dispose() may reach the spy, hence a count of 1.
// The second dispose() must pass without effect.
TEST(AppBarModelInterface, SilentAfterDisposeAndDisposesOnce)
{
    AppBarModelInterface model;
    QSignalSpy changed(&model, &ChangeNotifier::changed);
    model.notifyListeners();
    model.dispose();
    model.notifyListeners();
    model.dispose();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.isDisposed());
}

// Fills in the pure virtual methods with fixed answers so that the base class's own defaults can
// be tested.
class NoSettings : public AppSettingsModelInterface
{
public:
    QColor sourceColor() const override { return Qt::blue; }
    std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override { return nullptr; }
    QColor statusColor(TransactionStatuses) const override { return Qt::gray; }
    QString localeDisplayName(const QLocale &locale) const override { return locale.name(); }
};

TEST(AppSettingsModelInterface, OffersEnglishThenDutch)
{
    NoSettings settings;
    const QList<QLocale> locales = settings.supportedLocales();
    // Asserted rather than expected, because the at() calls below need both entries to exist.
    ASSERT_EQ(locales.size(), 2);
    EXPECT_EQ(locales.at(0).name(), u"en_US"_s);
    EXPECT_EQ(locales.at(1).name(), u"nl_NL"_s);
    EXPECT_TRUE(settings.localizationsDelegates().isEmpty());
    EXPECT_TRUE(await(settings.iconAssetData()).isEmpty());
}

} // namespace
