/*
 * Checks the summary list, its rows, the editor buttons, the status card and the template selector
 * against an editor model made by a fake host. A test fills the host's containers, places a view
 * in the fixture's window and reads back what it shows, or builds rows straight from the model.
 * Views find the model and the language through the scope on that window, so both are in place
 * before a view is made. Tests that change the host after show() call notifyListeners() before
 * they look again.
 */
#include <qor_editors/detail_status.h>
#include <qor_editors/editor_button.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_editors/shipment_summary.h>
#include <qor_editors/summary_rows.h>
#include <qor_editors/template_selector.h>
#include <qor_editors_test/fake_editor_host.h>

#include <qor_buttons/action_button.h>
#include <qor_entities/base_address.h>
#include <qor_entities/company.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/item_uid.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_status_progress/qor_transaction_status.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace qor_editors;

namespace {

/// Marks capitalised translations, so a test sees which texts asked for it.
class MarkingLanguage final : public LanguageModel
{
public:
    // The loader yields an empty JSON object and there are no locales, so nothing is read from
    // disk or network. translate() needs neither, as it works from the key alone.
    MarkingLanguage()
        : LanguageModel([](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
            [] { return QList<QLocale>(); })
    { }
    QString translate(const QString &key, const TranslateArgs &args) const override
    {
        // With capitalize set, "status" comes back as "^status"; without it the key returns
        // unchanged. The other arguments have no effect.
        return args.capitalize ? u"^"_s + key : key;
    }
};

// The company id is the name in lower case, so "Acme" gets the id "acme" and equal names give
// equal companies. Parts left out stay empty, which lets a test check how a row copes with a
// missing street or city.
BaseAddress summaryAddress(const QString &company, const QString &location,
    const QString &street = {}, const QString &postcode = {}, const QString &city = {})
{
    Location place = Location::createNew({.address = street, .name = location});
    place = Location::withChanges(place, city, std::nullopt, std::nullopt, postcode, std::nullopt);
    return BaseAddress(Company::fromId(company.toLower(), {.name = company}), place);
}

// Ids follow from the name ("Nut" gives "line_Nut"), so two lines with the same name share an id.
ItemContents line(const QString &name, qint64 quantity, const QList<ItemContents> &children = {},
    const QStringList &scannedCodes = {})
{
    ItemContents made = ItemContents::createNew(
        Item::createNew(CoreItem::createNew(), {.id = name, .name = name}),
        {.id = u"line_"_s + name, .quantity = quantity});
    // Starts from the units createNew() made for the quantity, so the codes add to them. Starting
    // from an empty list would lose the typed quantity.
    QList<ItemUid> uids = made.uids();
    for (const QString &code : scannedCodes)
        uids.append(ItemUid::fromCode(code, {.parentId = made.id()}));
    return made.withChanges({.children = children, .uids = uids});
}

/// A window whose scope publishes the host's editor model and a language model, as an editor
/// screen does.
class SummaryElements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, though TearDown() still runs.
        ASSERT_TRUE(_folder.isValid());
        // Each test gets its own preferences folder, set before the model exists, so no stored
        // setting leaks from one test into the next.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        model = host.makeModel();
        // Tests address summary entries by their position in this list: 0 is the date, 1 the
        // sender, 3 the content and 4 the transporter. A change of order breaks those indexes.
        model->setEditorElements({EditorElements::date, EditorElements::sender,
            EditorElements::receiver, EditorElements::content, EditorElements::transporter});
        window = std::make_unique<QWidget>();
        window->resize(600, 500);
        // The window becomes the layout's parent and owner; place() relies on window->layout()
        // being set.
        new QVBoxLayout(window.get());
        Scope *scope = Scope::of(window.get());
        // The scope gets a plain pointer here and the fixture keeps ownership, while the language
        // model below is handed over for good.
        scope->publish<QorEditorModel>(model.get());
        auto language = std::make_unique<MarkingLanguage>();
        // Awaited before the hand-over, so no view meets a language that is still loading.
        testing_support::await(language->isLoaded());
        scope->own<LanguageModel>(std::move(language));
    }
    void TearDown() override
    {
        // The window goes first, because its views and its scope still refer to the model.
        window.reset();
        model.reset();
        // Takes the temporary folder out of use before the _folder member deletes it from disk.
        QorSharedPreferences::setStorageDirectory({});
    }

    // The layout reparents the view to the window, which then owns it: the returned pointer holds
    // until TearDown() and must not be deleted by the test.
    template<typename View>
    View *place(View *view)
    {
        window->layout()->addWidget(view);
        return view;
    }

    // Waits for exposure, so that sizes and mouse clicks in the tests work on a window that is
    // really laid out.
    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QTemporaryDir _folder;
    // Declared before the model and so destroyed after it, since the model's callbacks point into
    // the host.
    FakeEditorHost host;
    std::unique_ptr<QorEditorModel> model;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(SummaryElements, RowsShowEachElementAsTheShipmentHostHoldsIt)
{
    host.values[EditFields::date] = QDate(2024, 3, 5);
    host.values[EditFields::sender]
        = summaryAddress(u"Acme"_s, u"Depot"_s, u"Main 1"_s, u"1234 AB"_s, u"Utrecht"_s);
    // A plain choice, as the other hosts give it: its display text, nothing for the second item.
    host.values[EditFields::receiver] = DataValue(u"r1"_s, u"Receiver Ltd"_s, u"receiver"_s, true);
    // The transporter's row reads the relation field; an empty address shows dashes.
    host.values[EditFields::relation] = BaseAddress::placeholder();

    using Kind = SummaryRow::Kind;
    // A lone item has flex 4 and a pair has 2 each, so every filled row adds up to 4. Rows of kind
    // title or empty carry a title but no items.
    const struct
    {
        EditorElements element;
        SummaryRow row;
    } cases[] = {
        {EditorElements::additionalFields, {Kind::title, u"additionalFields"_s, {}, {}}},
        {EditorElements::cc, {Kind::title, u"cc"_s, {}, {}}},
        {EditorElements::date, {Kind::items, u"date"_s, {}, {{u"05-03-2024"_s, 4}}}},
        {EditorElements::sender,
            {Kind::items, u"sender"_s, {},
                {{u"Acme: Depot"_s, 2}, {u"Main 1, 1234 AB Utrecht"_s, 2}}}},
        {EditorElements::receiver,
            {Kind::items, u"receiver"_s, {}, {{u"Receiver Ltd"_s, 2}, {u"-"_s, 2}}}},
        {EditorElements::transporter,
            {Kind::items, u"transporter"_s, {}, {{u"-"_s, 2}, {u"-"_s, 2}}}},
        {EditorElements::log, {Kind::empty, u"log"_s, {}, {}}},
        {EditorElements::status, {Kind::empty, u"status"_s, {}, {}}},
    };
    for (const auto &c : cases) {
        // All cases share the same assertions, so a failure needs the element's name to be traced.
        SCOPED_TRACE(enumName(c.element).toStdString());
        const SummaryRow row = buildSummaryRow(*model, c.element);
        EXPECT_EQ(row.kind, c.row.kind);
        EXPECT_EQ(row.title, c.row.title);
        EXPECT_EQ(row.chips, c.row.chips);
        // Fatal, because the loop below indexes both lists with the size of one.
        ASSERT_EQ(row.items.size(), c.row.items.size());
        for (qsizetype i = 0; i < row.items.size(); ++i) {
            EXPECT_EQ(row.items[i].text, c.row.items[i].text);
            EXPECT_EQ(row.items[i].flex, c.row.items[i].flex);
        }
    }
}

TEST_F(SummaryElements, ContentChipsCountEveryUnitOfEachLineOnce)
{
    const ItemContents bolt = line(u"Bolt"_s, 1);
    const ItemContents nut = line(u"Nut"_s, 0, {}, {u"A1"_s, u"A2"_s});
    // Typed quantities have placeholder units only; scanned codes come on top of them.
    const ItemContents pallet = line(u"Pallet"_s, 3, {bolt, nut}, {u"P9"_s});
    // The nut stands inside the pallet and beside it, with the same id and codes. Counting both
    // would give "Nut (4)" or a second chip.
    host.values[EditFields::itemContents] = QList<ItemContents> {pallet, nut};

    const SummaryRow row = buildSummaryRow(*model, EditorElements::content);
    EXPECT_EQ(row.kind, SummaryRow::Kind::chips);
    // The pallet has 3 typed units plus 1 scanned code, which makes 4; the nut has 0 plus 2 codes.
    // A line comes before its children.
    EXPECT_EQ(row.chips, (QStringList {u"Pallet (4)"_s, u"Bolt (1)"_s, u"Nut (2)"_s}));
}

TEST_F(SummaryElements, ListTakesTheHeightOfAllItsEntriesWhenThereIsRoom)
{
    host.values[EditFields::date] = QDate(2024, 3, 5);
    host.values[EditFields::sender]
        = summaryAddress(u"Acme"_s, u"Depot"_s, u"Main 1"_s, u"1234 AB"_s, u"Utrecht"_s);
    host.values[EditFields::itemContents] = QList<ItemContents> {line(u"Pallet"_s, 3)};
    auto *summary = place(new ShipmentSummary);
    // Spare room below: nothing forces the list to scroll.
    qobject_cast<QVBoxLayout *>(window->layout())->addStretch(1);
    show();
    // Lets pending layout requests run, so the geometry read below is final.
    QCoreApplication::processEvents();

    auto *list = summary->findChild<QScrollArea *>();
    ASSERT_NE(list, nullptr);
    // A maximum of 0 leaves the scroll bar no range, so all content fits the viewport.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    QWidget *last = summary->entry(qsizetype(summary->elements().size()) - 1);
    // The last entry's rectangle is moved into viewport coordinates; an entry cut off at the
    // bottom then fails the contains() check.
    const QRect shown(last->mapTo(list->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(list->viewport()->rect().contains(shown))
        << shown.y() << " " << shown.height() << " in " << list->viewport()->height();
}

TEST_F(SummaryElements, TheTextsOfARowStandApartEvenWhenElided)
{
    host.values[EditFields::sender]
        = summaryAddress(u"Northern Timber Cooperative of the Lowlands"_s,
            u"Sawmill at the old harbour"_s, u"Havenweg 12"_s, u"4901 BK"_s, u"Oosterhout"_s);
    auto *summary = place(new ShipmentSummary);
    show();
    QCoreApplication::processEvents();

    QList<QWidget *> items;
    for (QWidget *child : summary->entry(1)->findChildren<QWidget *>()) {
        // Items are found by the end of their class name, so renaming SummaryItem or moving it out
        // of a namespace leaves the list empty and stops the test below.
        if (QByteArray(child->metaObject()->className()).endsWith("::SummaryItem"))
            items.append(child);
    }
    ASSERT_EQ(items.size(), 2);
    // findChildren() does not promise an order by position, and the gap check needs the left item
    // first.
    std::sort(items.begin(), items.end(),
        [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    // Measures from the right edge of the first item to the left edge of the second: an item at 0
    // with width 200 needs its neighbour at 208 or beyond.
    EXPECT_GE(items[1]->x() - (items[0]->x() + items[0]->width()), 8);
}

TEST_F(SummaryElements, TappingAnEntryFocusesItsElementAndMovesTheHighlight)
{
    // The host hides the transporter, yet its entry stays in the summary; the last click below
    // depends on both.
    host.visibleElements.erase(EditorElements::transporter);
    auto *summary = place(new ShipmentSummary);
    show();
    ASSERT_EQ(summary->elements(), model->mainBlocks());

    const AppTheme &theme = currentTheme(summary);
    // Themes without a surface tint fall back to the primary colour.
    const QColor idle = theme.colorScheme.surfaceTint.isValid() ? theme.colorScheme.surfaceTint
                                                                : theme.colorScheme.primary;
    // Reads every entry each time, so a highlight left behind on the old entry fails as well as
    // one missing on the new.
    const auto colours = [&] {
        QList<QColor> result;
        for (qsizetype i = 0; i < summary->elements().size(); ++i)
            result.append(summary->entryColor(i));
        return result;
    };
    // The first entry is highlighted before anything is tapped.
    EXPECT_EQ(colours(), (QList<QColor> {theme.highlightColor, idle, idle, idle, idle}));

    // Created after show(), so it counts only the scroll requests that the clicks cause.
    QSignalSpy scrolls(model->scrollController(), &EditorScrollController::scrollToIndexRequested);
    QTest::mouseClick(summary->entry(3), Qt::LeftButton);
    EXPECT_EQ(model->activeElement(), EditorElements::content);
    ASSERT_EQ(scrolls.size(), 1);
    // The request carries the element's position, which here equals the entry's index.
    EXPECT_EQ(scrolls.first().at(0).toInt(), 3);
    EXPECT_EQ(colours(), (QList<QColor> {idle, idle, idle, theme.highlightColor, idle}));

    // A hidden element cannot be focused: nothing moves.
    QTest::mouseClick(summary->entry(4), Qt::LeftButton);
    EXPECT_EQ(model->activeElement(), EditorElements::content);
    EXPECT_EQ(scrolls.size(), 1);
    EXPECT_EQ(colours(), (QList<QColor> {idle, idle, idle, theme.highlightColor, idle}));
}

TEST_F(SummaryElements, RowsFollowTheModelInPlace)
{
    host.values[EditFields::sender] = summaryAddress(u"Acme"_s, u"Acme"_s);
    auto *summary = place(new ShipmentSummary);
    show();
    QWidget *entry = summary->entry(1);
    // Fetches the entry anew on each call and returns its title first, then the texts of its two
    // items.
    const auto shownTexts = [&] {
        QStringList texts;
        for (const ElidingLabel *label : summary->entry(1)->findChildren<ElidingLabel *>())
            texts.append(label->text());
        return texts;
    };
    // A location named like its company shows the name once, not "Acme: Acme", and a missing
    // address becomes a dash.
    EXPECT_EQ(shownTexts(), (QStringList {u"sender"_s, u"Acme"_s, u"-"_s}));

    host.values[EditFields::sender] = summaryAddress(u"Other"_s, u"Yard"_s, u"Dock 4"_s);
    model->notifyListeners();
    // The same widget must still be there: the row is updated, not rebuilt.
    EXPECT_EQ(summary->entry(1), entry);
    EXPECT_EQ(shownTexts(), (QStringList {u"sender"_s, u"Other: Yard"_s, u"Dock 4"_s}));
}

TEST_F(SummaryElements, EditorButtonShowsOnlyWhileItsFieldCanBeEdited)
{
    int presses = 0;
    auto *fixed = place(new EditorButton(
        u"carbon_copies.button_add_cc"_s, EditFields::cc, EditorElements::cc, [&] { ++presses; }));
    // The final argument makes this button fill the available width, where the other keeps a fixed
    // one.
    auto *filling = place(new EditorButton(
        u"item_contents.button_add_item"_s, EditFields::itemContents, EditorElements::content,
        [] {}, {}, true));
    show();

    // The host starts with no editable fields, so both buttons begin hidden.
    for (EditorButton *button : {fixed, filling}) {
        EXPECT_FALSE(button->button()->isShown());
        EXPECT_EQ(button->button()->height(), 0); // an empty box
    }

    host.editingFields = {EditFields::cc, EditFields::itemContents};
    model->notifyListeners();
    for (EditorButton *button : {fixed, filling}) {
        EXPECT_TRUE(button->button()->isShown());
        EXPECT_TRUE(button->button()->isActive());
        EXPECT_EQ(button->button()->buttonHeight(), EditorButton::buttonHeight);
    }
    EXPECT_EQ(fixed->button()->label(), u"^carbon_copies.button_add_cc"_s);
    EXPECT_EQ(fixed->button()->buttonWidth(), EditorButton::fixedWidth);
    // The size may arrive some time after the notification, so this polls for it instead of
    // checking once.
    EXPECT_TRUE(QTest::qWaitFor([fixed] {
        return fixed->button()->size()
            == QSize(EditorButton::fixedWidth, EditorButton::buttonHeight);
    }));
    // Asked again as a comparison, because a failure then prints the actual size.
    EXPECT_EQ(fixed->button()->size(), QSize(EditorButton::fixedWidth, EditorButton::buttonHeight));
    // No width of its own: the layout decides, and in a 600 px window that exceeds the fixed
    // width.
    EXPECT_EQ(filling->button()->buttonWidth(), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor(
        [filling] { return filling->button()->width() > EditorButton::fixedWidth; }));

    const ColorScheme &scheme = currentTheme(fixed).colorScheme;
    EXPECT_EQ(fixed->button()->colors(),
        (ActionButtonColors {
            scheme.inversePrimary.isValid() ? scheme.inversePrimary : scheme.onPrimary,
            scheme.primary, scheme.primary}));

    QTest::mouseClick(fixed->button(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // Only the copy field stops being editable, so the other button must stay.
    host.editingFields.erase(EditFields::cc);
    model->notifyListeners();
    EXPECT_FALSE(fixed->button()->isShown());
    EXPECT_TRUE(filling->button()->isShown());
}

TEST_F(SummaryElements, StatusCardShowsTheTrackUnlessFrozenAndRenewsItOnAChangedStatus)
{
    // The handle is the one stored in the host, so setting its text later changes the status the
    // model reads, without touching host.values.
    const TextControllerHandle status = host.setText(EditFields::status, u"inTransit"_s);
    auto *view = place(new DetailStatus(u"shipment_"_s, EditorElements::status));
    show();

    ASSERT_NE(view->card(), nullptr);
    EXPECT_EQ(view->card()->title(), u"^editor_element.shipment_detail_status"_s);
    QorTransactionStatus *track = view->statusView();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->status(), u"inTransit"_s);
    // The prefix given to the view goes into the card title, the type key and the labels alike.
    EXPECT_EQ(track->typeKey(), u"status.shipment_"_s);
    EXPECT_EQ(track->track()->labels().first(), u"^status.shipment_transaction_new"_s);

    model->notifyListeners();
    EXPECT_EQ(view->statusView(), track); // the same status keeps its track

    status->setText(u"completed"_s);
    model->notifyListeners();
    ASSERT_NE(view->statusView(), nullptr);
    // A changed status is shown by a new track, so pointers from before the notification must not
    // be used any more.
    EXPECT_NE(view->statusView(), track);
    EXPECT_EQ(view->statusView()->status(), u"completed"_s);

    status->setText(u"frozen"_s);
    model->notifyListeners();
    // Frozen removes the track and hides the card, but the view and its card object remain for a
    // later status.
    EXPECT_EQ(view->statusView(), nullptr);
    EXPECT_TRUE(view->card()->isHidden());

    // No text at all is a status like any other.
    host.values.erase(EditFields::status);
    model->notifyListeners();
    ASSERT_NE(view->statusView(), nullptr);
    EXPECT_EQ(view->statusView()->status(), QString());
}

// A change of state replaces the host's stored transaction, not the text controller its editor
// values were built with: the track follows the stored status.
TEST_F(SummaryElements, StatusTrackFollowsTheStoredStatusNotTheControllerBuiltAtLoad)
{
    (void)host.setText(EditFields::status, u"created"_s);
    // An entry here takes precedence over the controller's text, which lets the two differ below.
    host.currentTexts[EditFields::status] = u"created"_s;
    auto *view = place(new DetailStatus(u"shipment_"_s, EditorElements::status));
    show();
    ASSERT_NE(view->statusView(), nullptr);
    EXPECT_EQ(view->statusView()->status(), u"created"_s);

    // The controller still says "created", so a card that read it would not change.
    host.currentTexts[EditFields::status] = u"inTransit"_s;
    model->notifyListeners();
    ASSERT_NE(view->statusView(), nullptr);
    EXPECT_EQ(view->statusView()->status(), u"inTransit"_s);

    host.currentTexts[EditFields::status] = u"frozen"_s;
    model->notifyListeners();
    EXPECT_EQ(view->statusView(), nullptr);
}

TEST_F(SummaryElements, TemplateSelectorStandsAsTheErrorViewAndKeepsThePane)
{
    auto *selector = place(new TemplateSelector);
    show();
    QStringList texts;
    for (const QLabel *label : selector->findChildren<QLabel *>())
        texts.append(label->text());
    // Guards first(), which must not be called on an empty list.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), u"Oops! Something went wrong!"_s);
    // It took the model's own template pane, which outlives it.
    EXPECT_EQ(selector->paneController(), model->getPaneController(EditorElements::templates));
    // Two null panes would satisfy the comparison above, so this rules them out.
    EXPECT_NE(selector->paneController(), nullptr);
}
