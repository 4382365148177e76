// The shipment editor's own fields on the comparison page, through the widgets, against the
// stand-in: an alternative address typed into its form while correcting, the status track after
// a change of state, and the chips of the optional fields.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

const std::string rotterdam = "/locations/loc-harbor-rotterdam";

class AppCorrectionFieldsTest : public AppTest
{
protected:
    // Seeds the server's shipment of the first group, signs in, maps the workbook's columns and
    // opens the first group beside that shipment.
    void openOwnShipment();
    [[nodiscard]] QWidget *comparison() const
    {
        return shownOnTopPage(view(), "TransactionDiffViewerPage");
    }
    // Presses the shipment's action of that label, unfolding the shipment's action column when
    // the action is not its main one.
    void pressShipmentAction(const QString &label);
    [[nodiscard]] nlohmann::ordered_json signedInGet(const std::string &path) const
    {
        return storedAt(path);
    }
    // The stand-in's requests that create a relation, in their order.
    [[nodiscard]] std::vector<nlohmann::ordered_json> relationPosts() const;
    void openAlternativeForm();
    [[nodiscard]] QWidget *alternativeForm() const;
    [[nodiscard]] QLineEdit *formField(int place) const;
    // The user goes on to the shipment's number, out of the details form.
    void leaveForm();

    std::string _shipmentPath;
    QTemporaryDir _files;
};

void AppCorrectionFieldsTest::openOwnShipment()
{
    _shipmentPath = tapFirstOwnGroup(
        nlohmann::ordered_json::array({lineOf("itm-pallet-rotterdam", 12)}), _files, u"own.xlsx"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }, waitLimitMs))
        << "the group did not open beside the server's shipment";
}

void AppCorrectionFieldsTest::pressShipmentAction(const QString &label)
{
    app_test::pressShipmentAction(comparison(), label);
}

std::vector<nlohmann::ordered_json> AppCorrectionFieldsTest::relationPosts() const
{
    std::vector<nlohmann::ordered_json> posts;
    for (const auto &request : service().receivedRequests()) {
        if (request.value("method", "") == "POST"
            && request.value("path", "").ends_with("/relations/unregistered"))
            posts.push_back(request);
    }
    return posts;
}

// The sender's alternative address block while correcting: the framed block of the sender's
// card that folds out the details form.
QWidget *senderAlternative(QWidget *page)
{
    QWidget *sender = visibleChild<QWidget>(page, "qor_transaction_relations::ComplexAddress",
        [](QWidget *card) { return labelTexts(card).join(u' ').contains(u"Origin"_s); });
    return visibleChild<QWidget>(sender, "qor_transaction_relations::EditRelationNested");
}

// The chip of an optional field, known by the end of its field's name in its full label.
QAbstractButton *optionalFieldChip(QWidget *page, const QString &field)
{
    return visibleChild<QAbstractButton>(
        page, "QorSelectorButton", [&field](QAbstractButton *chip) {
            return chip->text().endsWith(field) || chip->toolTip().endsWith(field);
        });
}

// The visible text fields of the open details form, in the form's order of fields.
QList<QLineEdit *> formFields(QWidget *form)
{
    QList<QLineEdit *> fields;
    if (!form)
        return fields;
    for (QLineEdit *field : form->findChildren<QLineEdit *>()) {
        if (field->isVisibleTo(form))
            fields << field;
    }
    return fields;
}

// The stored relation whose company has that name, as the stand-in lists it.
nlohmann::ordered_json storedRelationNamed(
    const nlohmann::ordered_json &page, const std::string &name)
{
    if (!page.is_object() || !page.contains("items"))
        return nullptr;
    for (const auto &relation : page["items"]) {
        const auto company = relation.value("relatedCompany", nlohmann::ordered_json::object());
        if (company.is_object() && company.value("name", "") == name)
            return relation;
    }
    return nullptr;
}

// The partner location a relation as the stand-in lists it is first related to, or null.
nlohmann::ordered_json storedLocationOf(const nlohmann::ordered_json &relation)
{
    if (!relation.is_object() || !relation["relatedLocations"].is_array()
        || relation["relatedLocations"].empty())
        return nullptr;
    const std::string locationId = relation["relatedLocations"][0].value("location", "");
    for (const auto &candidate : relation["relatedCompany"]["locations"]) {
        if (candidate.is_object() && candidate.value("_id", "") == locationId)
            return candidate;
    }
    return nullptr;
}

// Types text key by key into the field that has the keyboard.
void typeKeys(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text, Qt::NoModifier, 10);
}

// Correcting, with the sender's alternative address added through its chip and its details
// form open with its six fields; the window takes the keys.
void AppCorrectionFieldsTest::openAlternativeForm()
{
    openOwnShipment();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *page = comparison();
    pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());

    // The alternative address is an optional field: its chip adds it.
    QAbstractButton *chip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (chip = optionalFieldChip(page, u"AltSender"_s)) != nullptr; }, waitLimitMs))
        << "no chip of the alternative sender";
    click(chip);
    QWidget *alternative = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (alternative = senderAlternative(page)) != nullptr; }, waitLimitMs))
        << "no alternative address of the sender while correcting";
    QLabel *expand = visibleChild<QLabel>(alternative, "QLabel",
        [](QLabel *label) { return label->text().contains(u"ExpandDetails"_s); });
    ASSERT_NE(expand, nullptr) << labelTexts(alternative).join(u" | "_s).toStdString();
    // The block fades in; a click while it fades is the fade's, so the user clicks again.
    for (int attempt = 0; attempt < 5 && formFields(alternativeForm()).size() != 6; ++attempt) {
        tap(expand);
        (void)QTest::qWaitFor([&] { return formFields(alternativeForm()).size() == 6; }, 1000);
    }
    ASSERT_EQ(formFields(alternativeForm()).size(), 6)
        << "the details form did not open with its six fields; texts "
        << labelTexts(alternative).join(u" | "_s).toStdString();
    service().clearReceivedRequests();
    // The user's window is the active one: it takes the keys.
    view()->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view()->window()));
}

QWidget *AppCorrectionFieldsTest::alternativeForm() const
{
    QWidget *page = comparison();
    QWidget *alternative = page ? senderAlternative(page) : nullptr;
    return alternative
        ? visibleChild<QWidget>(alternative, "qor_transaction_relations::CreateRelation")
        : nullptr;
}

// The field of the details form at that place (name, e-mail, street, postcode, city, country).
QLineEdit *AppCorrectionFieldsTest::formField(int place) const
{
    const QList<QLineEdit *> fields = formFields(alternativeForm());
    return place < fields.size() ? fields.at(place) : nullptr;
}

void AppCorrectionFieldsTest::leaveForm()
{
    QLineEdit *number = visibleChild<QLineEdit>(
        comparison(), "QLineEdit", [](QLineEdit *field) { return field->text() == u"OWN-IN-0"_s; });
    ASSERT_NE(number, nullptr);
    tap(number);
}

// Typed key by key, as a person types, in the orders people type an address in: moving on with
// Tab and with the mouse; or the street first, then away from the form (to look the name up)
// and back for the name. The relation is created once, when the user has left the form with a
// name in it, never with the name empty, and it holds the street and city typed.
enum class Typing { nameFirst, streetFirstNameLater };

class AppAlternativeAddressTest : public AppCorrectionFieldsTest,
                                  public ::testing::WithParamInterface<Typing>
{
};

TEST_P(AppAlternativeAddressTest, TypedInItsFormItIsCreatedOnceWithAllItHolds)
{
    openAlternativeForm();
    ASSERT_FALSE(HasFatalFailure());
    const auto typeAt = [this](int place, const QString &text) {
        QLineEdit *field = formField(place);
        ASSERT_NE(field, nullptr) << "no field " << place;
        tap(field);
        ASSERT_EQ(QApplication::focusWidget(), field);
        typeKeys(text);
    };
    if (GetParam() == Typing::nameFirst) {
        typeAt(0, u"Depot Zuid"_s);
        ASSERT_FALSE(HasFatalFailure());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeKeys(u"Loskade 9"_s);
        typeAt(4, u"Rotterdam"_s);
        ASSERT_FALSE(HasFatalFailure());
    } else {
        typeAt(2, u"Loskade 9"_s);
        ASSERT_FALSE(HasFatalFailure());
        typeAt(4, u"Rotterdam"_s);
        ASSERT_FALSE(HasFatalFailure());
        // Away from the form while the partner has no name yet: the form asks for one.
        leaveForm();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return alternativeForm()
                    && labelTexts(alternativeForm()).join(u' ').contains(u"NameRequired"_s);
            },
            waitLimitMs))
            << labelTexts(alternativeForm()).join(u" | "_s).toStdString();
        typeAt(0, u"Depot Zuid"_s);
        ASSERT_FALSE(HasFatalFailure());
    }
    if (GetParam() == Typing::nameFirst) {
        // Nothing is created while the user is still in the form.
        EXPECT_TRUE(relationPosts().empty()) << relationPosts().front().dump();
    }

    // Leaving the form: the user goes on to the shipment's number.
    leaveForm();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relationPosts().empty(); }, waitLimitMs))
        << "no relation was created";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return storedRelationNamed(signedInGet(rotterdam + "/relations"), "Depot Zuid")
                .is_object();
        },
        waitLimitMs))
        << "no relation Depot Zuid on the server; sent: "
        << relationPosts().front().value("body", "");
    // Created once, never with an empty name.
    const auto posts = relationPosts();
    ASSERT_EQ(posts.size(), 1u) << posts.front().value("body", "");
    const auto body = nlohmann::ordered_json::parse(posts.front().value("body", "{}"));
    EXPECT_EQ(body.value("name", ""), "Depot Zuid") << body.dump();
    // The stored address holds what the form held.
    const auto stored = storedLocationOf(
        storedRelationNamed(signedInGet(rotterdam + "/relations"), "Depot Zuid"));
    ASSERT_TRUE(stored.is_object()) << body.dump();
    EXPECT_EQ(stored.value("name", ""), "Depot Zuid") << stored.dump();
    EXPECT_EQ(stored.value("streetAddress", ""), "Loskade 9") << stored.dump();
    EXPECT_EQ(stored.value("city", ""), "Rotterdam") << stored.dump();

    // The form names the stored relation, which the service no longer lets it rename: its
    // texts are shown as plain text, what was typed among them.
    QStringList shown;
    const bool settled = QTest::qWaitFor(
        [&] {
            QWidget *form = alternativeForm();
            shown = form ? labelTexts(form) : QStringList();
            return form && formFields(form).isEmpty() && shown.contains(u"Depot Zuid"_s);
        },
        5000);
    EXPECT_TRUE(settled) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"Loskade 9"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"Rotterdam"_s)) << shown.join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Typings, AppAlternativeAddressTest,
    ::testing::Values(Typing::nameFirst, Typing::streetFirstNameLater),
    [](const ::testing::TestParamInfo<Typing> &info) {
        return info.param == Typing::nameFirst ? "NameFirst" : "StreetFirstNameLater";
    });

// The service refuses the new partner: the form says so in the service's words and keeps what
// was typed, editable; leaving it again tries again, and then the service holds it all.
TEST_F(AppCorrectionFieldsTest, ARefusedAlternativeAddressIsShownOnItsFormWithWhatWasTyped)
{
    openAlternativeForm();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(service().setNextFailure({{"status", 400},
        {"path", rotterdam + "/relations/unregistered"},
        {"body", {{"name", "ValidationError"}, {"message", "the partner is blocked for now"}}}}));
    tap(formField(0));
    typeKeys(u"Depot Zuid"_s);
    tap(formField(2));
    typeKeys(u"Loskade 9"_s);
    tap(formField(4));
    typeKeys(u"Rotterdam"_s);
    leaveForm();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relationPosts().empty(); }, waitLimitMs))
        << "no relation was sent";

    // The refusal is on the form, in the service's words.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return alternativeForm()
                && labelTexts(alternativeForm())
                       .join(u' ')
                       .contains(u"the partner is blocked for now"_s);
        },
        waitLimitMs))
        << "texts: "
        << (alternativeForm() ? labelTexts(alternativeForm()).join(u" | "_s).toStdString() : "");
    // What was typed is still there, and may still be mended.
    QStringList shown;
    for (QLineEdit *field : formFields(alternativeForm())) {
        shown << field->text();
        EXPECT_FALSE(field->isReadOnly()) << field->text().toStdString();
    }
    EXPECT_TRUE(shown.contains(u"Depot Zuid"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"Loskade 9"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"Rotterdam"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_EQ(relationPosts().size(), 1u);

    // Back into the form and out again: the service now takes it, with all it holds.
    ASSERT_NE(formField(4), nullptr);
    tap(formField(4));
    leaveForm();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return storedRelationNamed(signedInGet(rotterdam + "/relations"), "Depot Zuid")
                .is_object();
        },
        waitLimitMs))
        << relationPosts().size() << " sent";
    EXPECT_EQ(relationPosts().size(), 2u);
    const auto stored = storedLocationOf(
        storedRelationNamed(signedInGet(rotterdam + "/relations"), "Depot Zuid"));
    EXPECT_EQ(stored.value("streetAddress", ""), "Loskade 9") << stored.dump();
    EXPECT_EQ(stored.value("city", ""), "Rotterdam") << stored.dump();
    // The message goes once the service holds the relation.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !alternativeForm()
                || !labelTexts(alternativeForm())
                        .join(u' ')
                        .contains(u"the partner is blocked for now"_s);
        },
        waitLimitMs));
}

// The chips of the optional fields at 1280 by 720: each shows enough of its label to be told
// from the others, with the whole label as its tool tip.
TEST_F(AppCorrectionFieldsTest, TheOptionalFieldChipsCanBeToldApartAt1280By720)
{
    openOwnShipment();
    ASSERT_FALSE(HasFatalFailure());
    view()->window()->resize(1280, 720);
    QWidget *page = comparison();
    pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());

    QList<QAbstractButton *> chips;
    const auto allChips = [&] {
        chips.clear();
        for (QAbstractButton *chip : page->findChildren<QAbstractButton *>()) {
            if (chip->inherits("QorSelectorButton") && chip->isVisible())
                chips << chip;
        }
        return chips.size() == 10;
    };
    ASSERT_TRUE(QTest::qWaitFor(allChips, waitLimitMs)) << chips.size() << " chips";
    // The chips have their widths once the page has laid itself out at this size.
    QWidget *grid = chips.first()->parentWidget();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(chips.begin(), chips.end(),
                [](QAbstractButton *chip) { return chip->width() > 40; });
        },
        waitLimitMs));
    QTest::qWait(0);

    // What a chip paints: its text in the body font (16 pixels), cut at the end where it
    // does not fit between its edge and paddings (36 pixels in all).
    QFont font = chips.first()->font();
    font.setPixelSize(16);
    const QFontMetricsF metrics(font);
    std::set<QString> shown;
    QStringList all;
    for (QAbstractButton *chip : chips) {
        const QString painted
            = metrics.elidedText(chip->text(), Qt::ElideRight, chip->width() - 36);
        shown.insert(painted);
        all << painted + u" ("_s + QString::number(chip->width()) + u")"_s;
        // The whole label is there for the pointer.
        EXPECT_TRUE(chip->toolTip().startsWith(u"EditorElementAdditionalFields"_s))
            << chip->toolTip().toStdString();
    }
    EXPECT_EQ(shown.size(), std::size_t(chips.size())) << all.join(u" | "_s).toStdString();

    QDir().mkpath(u"/tmp/shots-editor-fields"_s);
    EXPECT_TRUE(grid->grab().save(u"/tmp/shots-editor-fields/optional-field-chips.png"_s));
    EXPECT_TRUE(
        view()->window()->grab().save(u"/tmp/shots-editor-fields/correcting-1280x720.png"_s));
}

// The colour of a stop's dot on the status track as drawn: the stops share the track's width,
// their dots in the middle of the upper half.
QColor stopColour(QWidget *track, int stop, int stops)
{
    const QImage image = track->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int x = int((track->width() * (2 * stop + 1) / (2.0 * stops)) * ratio);
    const int y = int((track->height() / 4.0) * ratio);
    return image.pixelColor(x, y);
}

// After "Transit" the track lights the transit stop, as the server and the history have it.
TEST_F(AppCorrectionFieldsTest, TheStatusTrackFollowsAChangeOfState)
{
    openOwnShipment();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *page = comparison();
    QWidget *track = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (track = visibleChild<QWidget>(page, "ThreeStopsPath")) != nullptr; },
        waitLimitMs))
        << "no status track";
    const QColor orange = QColor::fromRgba(0xFFF2A635);
    const QColor blue = QColor::fromRgba(0xFF3880FF);
    EXPECT_EQ(stopColour(track, 0, 3), orange);

    pressShipmentAction(u"ShipmentActionButtonTransit"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return signedInGet(_shipmentPath).value("status", "") == "in_transit"; },
        waitLimitMs));
    // The page has heard of it: its main action is now to complete the shipment.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(page, u"ShipmentActionButtonComplete"_s) != nullptr; },
        waitLimitMs));
    QColor first;
    QColor second;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            track = visibleChild<QWidget>(page, "ThreeStopsPath");
            if (!track)
                return false;
            first = stopColour(track, 0, 3);
            second = stopColour(track, 1, 3);
            return first == blue && second == blue;
        },
        5000))
        << "the track shows " << first.name().toStdString() << ", " << second.name().toStdString();
}

} // namespace
