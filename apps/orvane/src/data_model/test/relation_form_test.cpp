// The relation details form on screen, over the application's data cache, against the local
// stand-in of the service: what the user types is what the service ends up keeping.
#include <data_model/orvane_data_model.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_app_data_client/client.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_transaction_relations/create_relation.h>
#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/edit_relation_nested.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>
#include <view_framework/scope.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using qor_transaction_relations::CreateRelation;
using qor_transaction_relations::EditRelation;
using qor_transaction_relations::QorRelationDetail;
using qor_transaction_relations::RelationsModel;
using testing_support::await;

namespace {

const QString rotterdamLocation = u"loc-harbor-rotterdam"_s;

// Joins the real parts from screen to service: the form works on a RelationsModel, whose two
// callbacks lead to the data cache, which talks to the local service. The RelationsModel must go
// before the cache its callbacks point to.
class RelationForm : public SignedInServiceTest
{
protected:
    void SetUp() override
    {
        SignedInServiceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before its token is used.
        if (HasFatalFailure())
            return;
        await(_data.initAppData(rotterdamLocation, _token));
        // The test expects one relation more than this, whatever number the service starts with.
        _known = _data.getRelations(true).size();
        OrvaneDataModel *data = &_data;
        _relations = std::make_unique<RelationsModel>(RelationsModel::Host {
            .getRelations = [data](bool all) { return data->getRelations(all); },
            .persistRelation
            = [data](Relation relation) { return data->persistRelation(relation); },
        });
        _relations->initData(
            BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true);
        // Both models are published on the window before the form is created under it; the form's
        // constructor is handed neither of them.
        Scope::of(&_window)->publish<RelationsModel>(_relations.get());
        Scope::of(&_window)->publish<LanguageModel>(&_language);
        // openDetailsForm adds the form to this layout and would otherwise meet a null pointer.
        new QVBoxLayout(&_window);
    }

    // When a test fails before opening the form, _detail is still null and deleting it does
    // nothing. Deleting it here also takes it out of _window, so the window does not delete it a
    // second time.
    void TearDown() override
    {
        // The form goes before the model it watches.
        delete _detail;
        _relations.reset();
        SignedInServiceTest::TearDown();
    }

    // The alternative address's details form, opened as the user opens it.
    [[nodiscard]] QList<QLineEdit *> openDetailsForm()
    {
        _detail = new QorRelationDetail(u"sender"_s, u"alt_sender"_s, 8, &_window);
        _window.layout()->addWidget(_detail);
        _window.resize(700, 900);
        _window.show();
        // Only EXPECT fits here, as the function returns a value. On the failures below it returns
        // an empty list, which the caller's check of the size turns into a stop.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&_window));
        EditRelation *alternative = _detail->nested()->alternative();
        if (!alternative) {
            ADD_FAILURE() << "no alternative address shown";
            return {};
        }
        QTest::mouseClick(alternative->detailsTitle(), Qt::LeftButton);
        // The form need not exist right after the click, so the event loop runs until it does or
        // the wait times out.
        if (!QTest::qWaitFor([&] { return alternative->createRelation() != nullptr; })) {
            ADD_FAILURE() << "the details form did not open";
            return {};
        }
        QList<QLineEdit *> edits;
        CreateRelation *form = alternative->createRelation();
        for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
            // Asks whether the field would show whenever the form does, which leaves out the
            // fields the form itself hides. The test picks fields by index, so the order of this
            // list matters.
            if (edit->isVisibleTo(form))
                edits << edit;
        }
        return edits;
    }

    // Counts adds and updates alike, as both paths contain "/relations/unregistered". Fetching the
    // list ends in "/relations" and does not count, so serverRelations can be called without
    // changing the number.
    [[nodiscard]] int storeRequests() const
    {
        int count = 0;
        for (const auto &request : _service->receivedRequests()) {
            const std::string path = request.at("path").get<std::string>();
            if (path.find("/relations/unregistered") != std::string::npos)
                ++count;
        }
        return count;
    }

    // The relations the service keeps for the location, fetched anew.
    [[nodiscard]] QList<Relation> serverRelations() const
    {
        // A client of its own goes round the cache, so the comparison with the cache means
        // something.
        const QorAppDataClient client(_token);
        return await(client.fetchRelationsList(rotterdamLocation));
    }

    // Declared before _relations and _window, and so destroyed after them.
    OrvaneDataModel _data;
    qsizetype _known = 0;
    std::unique_ptr<RelationsModel> _relations;
    qor_editors::MarkingLanguageModel _language;
    QWidget _window;
    QorRelationDetail *_detail = nullptr;
};

TEST_F(RelationForm, ANameTypedKeyByKeyIsTheNameTheServiceKeeps)
{
    const QList<QLineEdit *> edits = openDetailsForm();
    // The test uses the fields at 0 and 2, so it must not go on with a shorter list.
    ASSERT_EQ(edits.size(), 6);
    // A place for the focus to go that is inside the window but outside the form.
    auto *elsewhere = new QLineEdit(&_window);
    _window.layout()->addWidget(elsewhere);
    _window.activateWindow();
    // Keyboard focus moves only within an active window; without this the later setFocus might not
    // count as leaving the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));

    // Key by key, with the event loop turning between the keys as it does for a person.
    QLineEdit *name = edits.first();
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, u"Pier 9"_s, Qt::NoModifier, 20);
    QTest::mouseClick(edits.at(2), Qt::LeftButton);
    QTest::keyClicks(edits.at(2), u"Kade 1"_s, Qt::NoModifier, 20);
    // Neither the typing nor the step from one field to another within the form may send a save.
    EXPECT_EQ(storeRequests(), 0);

    // Leaving the form stores what it holds, once.
    elsewhere->setFocus();
    // The request alone is not enough: it is logged before its answer has come back. Waiting until
    // the model no longer persists makes sure the cache and the edited relation are up to date for
    // the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storeRequests() == 1 && !_relations->isPersisting(true); }, 5000));

    const QList<Relation> onServer = serverRelations();
    ASSERT_EQ(onServer.size(), _known + 1);
    const Relation stored = onServer.last();
    EXPECT_EQ(stored.company().name(), u"Pier 9"_s);
    // The single name typed serves both the company and its only location.
    ASSERT_EQ(stored.company().locations().size(), 1);
    EXPECT_EQ(stored.company().locations().first().name(), u"Pier 9"_s);

    // The cache holds what the service holds, and the form names that relation.
    const QList<Relation> cached = _data.getRelations(true);
    ASSERT_EQ(cached.size(), _known + 1);
    // The same id on both sides shows that the cache took the service's answer and not the
    // relation as typed, whose id the service did not give.
    EXPECT_EQ(cached.last().id(), stored.id());
    EXPECT_EQ(cached.last().company().name(), u"Pier 9"_s);
    EXPECT_EQ(_relations->editedRelation(true).id(), stored.id());
    // Still one after the answer was cached and shown: updating the form did not set off another
    // save.
    EXPECT_EQ(storeRequests(), 1);
    // The service cannot rename the relation now: the form no longer takes typing.
    CreateRelation *form = _detail->nested()->alternative()->createRelation();
    ASSERT_NE(form, nullptr);
    QStringList editable;
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        // A field passes by being hidden or read-only; the text of one that is neither is
        // collected, so the failure message shows which it was.
        if (edit->isVisible() && !edit->isReadOnly())
            editable << edit->text();
    }
    EXPECT_TRUE(editable.isEmpty()) << editable.join(u" | "_s).toStdString();
}

} // namespace
