// A developer's look at the UI kit: one window with the kit's views on three tabs, filled with
// sample data. With an output folder it shows the window on a real display, takes a screenshot
// of each tab from the X server (so what is saved is what a person would see, not what the
// widgets believe they painted) and quits.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/ui_kit_gallery /tmp/gallery

#include "common/gallery_shots.h"

#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_buttons/auth_button.h>
#include <qor_buttons/cancel_button.h>
#include <qor_buttons/save_button.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core/adaptive_containers.h>
#include <qor_core/core_app_bar.h>
#include <qor_core/custom_error.h>
#include <qor_core/error_message_view.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_elements/detail_body_date.h>
#include <qor_elements/detail_body_select.h>
#include <qor_elements/detail_body_text.h>
#include <qor_elements/header_field.h>
#include <qor_elements/popup_header.h>
#include <qor_elements/qor_content_tile.h>
#include <qor_elements/qor_list_view.h>
#include <qor_elements/qor_table_view.h>
#include <qor_elements/text_search_box.h>
#include <qor_elements/uids_wrap.h>
#include <qor_entities/item_uid.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_modals/full_screen_draw_pad.h>
#include <qor_modals/set_template_name_dialog.h>
#include <qor_modals/signature_input.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Long enough for the kit's cross-fades, expansions and colour changes (300-500 ms) to settle.
constexpr int kSettleMs = 700;

using bench_gallery::settle;

// Makes the small grey heading that stands above each sample. The parent defaults to null because
// the callers pass the label straight to addWidget, and the layout then gives it its parent.
QLabel *caption(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // font() hands back a copy, so the bold setting reaches the label only through setFont.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(u"color: #888; margin-top: 6px;"_s);
    return label;
}

// Adds a box of fixed width to the row and returns the layout inside it, which the caller then
// fills from top to bottom. The row must already be installed on its page, so that the page
// becomes the parent of the box and deletes it. Qt::AlignTop keeps the box at its preferred height
// instead of stretching it to the page, so a view that should be tall needs a minimum height of
// its own.
QVBoxLayout *column(QHBoxLayout *row, int width)
{
    auto *box = new QWidget;
    box->setFixedWidth(width);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    row->addWidget(box, 0, Qt::AlignTop);
    return layout;
}

// The three columns of a list card: two plain values and a text that wraps.
QList<DisplayContent> listColumns()
{
    // The third argument of each column is the key that sampleValue and sampleColor compare
    // against. A key renamed here but not there silently falls through to the "Line n" text and to
    // no colour.
    return {DisplayContent(DisplayContentTypes::value, u"Item"_s, u"item"_s, true, false, true, 1),
        DisplayContent(DisplayContentTypes::value, u"Amount"_s, u"amount"_s, true, false, true, 1),
        DisplayContent(DisplayContentTypes::multiLine, u"Note"_s, u"note"_s, true, false, true, 1)};
}

QString sampleValue(int row, const QString &key)
{
    if (key == u"amount"_s)
        return QString::number(row * 12.75, 'f', 2);
    if (key == u"note"_s)
        return row % 4 ? u"Packed on pallet %1"_s.arg(row % 17)
                       : u"Two cartons were wet on arrival and were moved to the quarantine "
                         "shelf until the sender answers"_s;
    return u"Line "_s + QString::number(row) + (row % 5 ? QString() : u" with a longer name"_s);
}

// Only amounts have a colour of their own; the other columns return no value. Every third row is
// red, the rest green: row 3 is red, row 4 green.
std::optional<QColor> sampleColor(int row, const QString &key)
{
    if (key != u"amount"_s)
        return std::nullopt;
    return row % 3 ? QColor(0xFF2E7D32) : QColor(0xFFC62828);
}

// Builds the first tab: buttons, then text fields and detail bodies, then expanding fields. The
// controllers are not widgets and no layout adopts them, so they are parented to the owner, which
// must outlive the page because the widgets are given plain pointers to them.
QWidget *buttonsAndInputsPage(QObject *owner)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Buttons.
    QVBoxLayout *buttons = column(row, 420);
    buttons->addWidget(caption(u"QorActionButton: active, inactive, with icon"_s));
    buttons->addWidget(new QorActionButton(u"Accept shipment"_s, [] {}));
    auto *inactive = new QorActionButton(u"Not yet possible"_s, [] {});
    inactive->setActive(false);
    buttons->addWidget(inactive);
    auto *withIcon = new QorActionButton(u"Refresh the list of open shipments"_s, [] {});
    withIcon->setIconName(u"refresh"_s);
    buttons->addWidget(withIcon);
    buttons->addWidget(caption(u"CancelButton, SaveButton"_s));
    buttons->addWidget(new CancelButton(u"Cancel"_s, [] {}));
    buttons->addWidget(new SaveButton(u"Save"_s, [] {}));
    buttons->addWidget(caption(u"AuthActionButton"_s));
    buttons->addWidget(
        new AuthActionButton([] {}, u"Continue"_s, currentTheme(nullptr).colorScheme.primary));
    buttons->addWidget(caption(u"QorActionButtonsColumn, 3 actions (expanded)"_s));
    QorActionButtonsColumn::Callbacks callbacks;
    // The strings returned here are the action keys that the enabled, label, icon and press
    // callbacks receive. Collapsed, the column offers accept alone; expanded, it offers all three.
    callbacks.actions = [](bool expanded) {
        return expanded ? QStringList {u"accept"_s, u"reject"_s, u"forward"_s}
                        : QStringList {u"accept"_s};
    };
    // Forward is refused so that the expanded column holds an unavailable action beside two
    // available ones.
    callbacks.enabled = [](const QString &action) { return action != u"forward"_s; };
    callbacks.label = [](const QString &action) {
        if (action == u"accept"_s)
            return u"Accept"_s;
        if (action == u"reject"_s)
            return u"Reject"_s;
        // Reached for any key other than accept and reject, which here means forward. A new action
        // needs its own branch above, or it takes this label.
        return u"Complete and forward"_s;
    };
    callbacks.keepExpanded = [](const QString &) { return true; };
    callbacks.press = [](const QString &) {};
    callbacks.icon
        = [](const QString &action) { return action == u"reject"_s ? u"close"_s : QString(); };
    auto *actions = new QorActionButtonsColumn(callbacks);
    actions->refresh();
    actions->toggle();
    buttons->addWidget(actions);
    buttons->addWidget(caption(u"QorSelectorButtonGrid, 5 buttons, the 2nd selected"_s));
    QList<QorSelectorButton *> choices;
    const QStringList names
        = {u"Whole"_s, u"Dirty"_s, u"Broken"_s, u"Consolidated"_s, u"Missing units"_s};
    // The index counts from zero, so i == 1 selects the second button, as the caption says.
    for (int i = 0; i < names.size(); ++i)
        choices.append(new QorSelectorButton(
            names[i], [] {}, i == 1));
    buttons->addWidget(new QorSelectorButtonGrid(choices, 200));
    buttons->addStretch();

    // Text fields and detail bodies.
    QVBoxLayout *details = column(row, 460);
    details->addWidget(caption(u"TextFieldWidget: editable, read-only"_s));
    // The editable field works on a controller, while the read-only one below is given a plain
    // valueText and no controller.
    auto *nameController = new TextEditingController(u"Harbour warehouse 4"_s, owner);
    TextFieldInputs editable;
    editable.label = u"Location name"_s;
    editable.controller = nameController;
    details->addWidget(new TextFieldWidget(editable));
    TextFieldInputs readOnly;
    readOnly.label = u"Sender"_s;
    readOnly.valueText = u"Northern Timber Cooperative"_s;
    readOnly.editable = false;
    details->addWidget(new TextFieldWidget(readOnly));
    details->addWidget(caption(u"DetailBodyText"_s));
    DetailBodyTextInputs text;
    text.label = u"Reference"_s;
    text.valueText = u"PO-2024-00917"_s;
    text.bold = true;
    details->addWidget(new DetailBodyText(text));
    details->addWidget(caption(u"HeaderField, PopupHeader"_s));
    // The header field takes over the label, so trailing must not be used after the move.
    auto trailing = std::make_unique<QLabel>(u"3 of 7"_s);
    details->addWidget(new HeaderField(u"Contents"_s, std::move(trailing)));
    details->addWidget(new PopupHeader(u"Choose a template"_s));
    details->addWidget(caption(u"DetailBodyDate (expanded)"_s));
    auto *dateController = new CustomExpansionController(true, owner);
    // The visible "5 March 2024" and the date value are given separately. Change both together, or
    // the collapsed text and the calendar will disagree.
    auto *date = new DetailBodyDate(dateController, std::make_unique<QLabel>(u"Delivery date"_s),
        std::make_unique<QLabel>(u"5 March 2024"_s), DateTime::local(2024, 3, 5), true,
        [](const DateTime &) {});
    details->addWidget(date);
    details->addStretch();

    QVBoxLayout *more = column(row, 460);
    more->addWidget(caption(u"DetailBodySelect, 12 options (opened)"_s));
    DetailBodySelectInputs select;
    select.caption = u"Condition"_s;
    // Ids count from zero and names from one: i = 3 gives "opt3" with "Option 4", which is also
    // the entry flagged as selected. The eighth entry, i = 7, carries the long name that tests how
    // the row copes with too little width.
    for (int i = 0; i < 12; ++i)
        select.options.emplace_back(u"opt%1"_s.arg(i),
            u"Option %1"_s.arg(i + 1)
                + (i == 7 ? u" with a rather long name that may not fit"_s : QString()),
            u"option %1"_s.arg(i + 1), i == 3);
    // Must name the same entry as the i == 3 flag in the loop, and can only be read once the loop
    // has filled the list.
    select.selected = select.options[3];
    select.onOptionChosen = [](const DataValue &) {};
    auto *selectView = new DetailBodySelect(select);
    // The select body brings its own controller, so it is opened after construction; the date body
    // above was handed one that already starts expanded.
    selectView->controller()->setIsExpanded(true);
    more->addWidget(selectView);
    more->addWidget(caption(u"CustomExpansionField (open)"_s));
    auto *fieldController = new CustomExpansionController(true, owner);
    auto *body = new QLabel(u"The body of the field: anything the owner puts here, such as a "
                            "short explanation that wraps over a few lines."_s);
    body->setWordWrap(true);
    more->addWidget(new CustomExpansionField(fieldController, new QLabel(u"Packaging"_s),
        new QLabel(u"Collapsed: 4 pallets"_s), new QLabel(u"Expanded: 4 pallets, 2 cartons"_s),
        body, 300, 90));
    more->addStretch();

    // Takes the width left over on the right, so the columns stay together at the left. Here they
    // need 420 + 460 + 460 = 1340 of the window's 1400 pixels; a wider column has to fit in that
    // remainder.
    row->addStretch();
    return page;
}

// Builds the second tab: the id chips in two sizes, then a list, a table and a single tile that
// share the sample functions, so the same row reads the same in each of them.
QWidget *chipsAndListsPage(QObject *owner)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QVBoxLayout *chips = column(row, 420);
    const UidStates states[] = {UidStates::pending, UidStates::confirmed, UidStates::discarded,
        UidStates::selected, UidStates::added};
    QList<ItemUid> uids;
    // State repeats every 5 ids and the broken condition every 7. The two cycles share no factor,
    // so the broken ids 0, 7, 14, 21 and 28 already cover all five states. Every ninth id gets a
    // long code: i = 9 gives "SSCC340123450009", i = 1 gives "U1037". The long number does not fit
    // in 32 bits, so the sum is computed in a wider type.
    for (int i = 0; i < 60; ++i) {
        ItemUidFromCodeArgs args;
        args.state = states[i % 5];
        args.condition = i % 7 == 0 ? ItemConditions::broken : ItemConditions::whole;
        uids.append(ItemUid::fromCode(
            i % 9 == 0 ? u"SSCC%1"_s.arg(340123450000 + i) : u"U%1"_s.arg(1000 + i * 37), args));
    }
    // Pending ids are the ones at multiples of 5, so 12 of the 60 chips can be dragged, in both
    // wraps.
    const auto draggable = [](const ItemUid &uid) { return uid.state() == UidStates::pending; };
    chips->addWidget(caption(u"TextSearchBox"_s));
    // The box starts with text in it, but its change callback is empty: typing does not filter the
    // chips below.
    auto *search = new TextEditingController(u"U10"_s, owner);
    chips->addWidget(new TextSearchBox(search, [](const QString &) {}));
    chips->addWidget(caption(u"UidsWrap, 60 ids in every state, small"_s));
    chips->addWidget(new UidsWrap(
        uids, draggable, UidChipSizes::small, [](const ItemUid &) {}, [](const ItemUid &) {}));
    chips->addWidget(caption(u"UidsWrap, medium"_s));
    chips->addWidget(
        new UidsWrap(
            uids, draggable, UidChipSizes::medium, [](const ItemUid &) {}, [](const ItemUid &) {}),
        1);

    QVBoxLayout *lists = column(row, 440);
    lists->addWidget(caption(u"QorListView, 200 rows in groups of 6"_s));
    QorListViewInputs list;
    list.visibleItemCallback = [](int) {};
    // The return type has to be written out, since a lambda that uses co_return cannot have it
    // deduced. The task finishes without waiting for anything.
    list.refreshCallback = []() -> QCoro::Task<> { co_return; };
    list.columnsCallback = [] { return listColumns(); };
    list.itemCount = [] { return 200; };
    list.valueText = sampleValue;
    list.color = sampleColor;
    list.headerBuilder
        = [](int row) { return HeaderShape::ofText(u"Shipment "_s + QString::number(row)); };
    // Integer division makes the groups: rows 0 to 5 are "Group 0". With 200 rows the last one,
    // "Group 33", holds only rows 198 and 199.
    list.groupCaption = [](int row) -> QString { return u"Group "_s + QString::number(row / 6); };
    list.tap = [](int) -> QCoro::Task<> { co_return; };
    auto *listView = new QorListView(list);
    listView->setMinimumHeight(780);
    lists->addWidget(listView, 1);

    QVBoxLayout *tables = column(row, 520);
    tables->addWidget(caption(u"QorTableView, 50 rows"_s));
    QorTableViewInputs table;
    table.visibleItemCallback = [](int) {};
    table.refreshCallback = []() -> QCoro::Task<> { co_return; };
    table.columnsCallback = [] { return listColumns(); };
    table.emptyText = u"No rows"_s;
    table.itemCount = [] { return 50; };
    table.valueText = sampleValue;
    table.color = sampleColor;
    table.tap = [](int) -> QCoro::Task<> { co_return; };
    auto *tableView = new QorTableView(table);
    tableView->setMinimumHeight(520);
    tables->addWidget(tableView);
    tables->addWidget(caption(u"QorContentTile"_s));
    QorContentTile::Inputs tile;
    tile.tap = [] {};
    tile.headerBuilder
        = [] { return buildHeaderView(HeaderShape::ofText(u"Inbound shipment 4711"_s)); };
    // The tile shows one fixed record. Row 4 is one whose note is the long text, so the tile has
    // to wrap it; its amount is 51.00 in green. The colour callback must use the same row.
    tile.valueText = [](const QString &key) { return sampleValue(4, key); };
    tile.color = [](const QString &key) { return sampleColor(4, key); };
    tile.columns = [] { return listColumns(); };
    tables->addWidget(new QorContentTile(tile));
    tables->addStretch();

    row->addStretch();
    return page;
}

// Strokes as a hand would draw them: pressed, dragged through the points, released.
void drawStroke(QWidget *area, const std::vector<QPointF> &points)
{
    // Follows Qt's convention for mouse events: button is the one that caused the event, held is
    // what is down after it. A move therefore names no button but keeps the left one held, and a
    // release has nothing held. sendEvent delivers before it returns, so the event can live on the
    // stack.
    const auto send = [area](QEvent::Type type, const QPointF &at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        QMouseEvent event(type, at, area->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    // The points must not be empty, because front() and back() are read without a check. A single
    // point gives a press and a release in the same place with no move between.
    send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (std::size_t i = 1; i < points.size(); ++i)
        send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
}

// Draws three strokes placed as fractions of the drawing area, so they fit whatever size it has.
// The area must be laid out first: with a size of zero all the points would fall on one spot.
void drawSignature(SignatureInput *input)
{
    QWidget *area = input->drawingArea();
    const QSizeF size = area->size();
    std::vector<QPointF> wave;
    // 41 points carry the wave from 15% to 85% of the width through two full sine periods, between
    // 30% and 70% of the height. At i = 5, t is 0.125 and the sine is 1, so y is 0.7 of the
    // height, which is low on the screen because y grows downwards.
    for (int i = 0; i <= 40; ++i) {
        const qreal t = i / 40.0;
        wave.emplace_back(
            size.width() * (0.15 + 0.7 * t), size.height() * (0.5 + 0.2 * std::sin(t * 4 * M_PI)));
    }
    drawStroke(area, wave);
    // A nearly level line under the wave, then a short steep one crossing it near the left.
    drawStroke(area,
        {{size.width() * 0.2, size.height() * 0.75}, {size.width() * 0.5, size.height() * 0.78},
            {size.width() * 0.8, size.height() * 0.74}});
    drawStroke(area,
        {{size.width() * 0.3, size.height() * 0.25}, {size.width() * 0.32, size.height() * 0.6}});
}

// Builds the third tab and hands the draw pad back through the pointer, which must not be null,
// because the strokes can be drawn only after the tab is shown. The page owns the pad, so the
// returned pointer is valid only as long as the page. The owner goes unused, as nothing here needs
// a separate controller.
QWidget *coreAndModalsPage(QObject *, FullScreenDrawPad **pad)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QVBoxLayout *core = column(row, 460);
    core->addWidget(caption(u"CoreAppBar (signed out)"_s));
    core->addWidget(new CoreAppBar(u"Shipments"_s));
    core->addWidget(caption(u"ErrorMessageView with an error"_s));
    core->addWidget(new ErrorMessageView(u"The server could not be reached"_s,
        u"Check the connection and try again in a moment."_s));
    core->addWidget(caption(u"CustomError"_s));
    core->addWidget(new CustomError);
    core->addWidget(caption(u"AdaptiveForm with a small form"_s));
    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    TextFieldInputs user;
    user.label = u"User name"_s;
    user.valueText = u"a.morgan"_s;
    formLayout->addWidget(new TextFieldWidget(user));
    TextFieldInputs pin;
    pin.label = u"PIN"_s;
    pin.valueText = u"1234"_s;
    pin.obscure = true;
    formLayout->addWidget(new TextFieldWidget(pin));
    formLayout->addWidget(new SaveButton(u"Sign in"_s, [] {}));
    core->addWidget(new AdaptiveForm(form));
    core->addStretch();

    QVBoxLayout *modals = column(row, 520);
    modals->addWidget(caption(u"FullScreenDrawPad with three strokes"_s));
    *pad = new FullScreenDrawPad(
        u"Signature"_s, u"Cancel"_s, u"Submit"_s, u"signature.png"_s, [](const XFile &) {}, [] {});
    (*pad)->setMinimumHeight(560);
    modals->addWidget(*pad, 1);

    QVBoxLayout *dialogs = column(row, 400);
    dialogs->addWidget(caption(u"SetTemplateNameDialog contents"_s));
    auto *dialog = new SetTemplateNameDialog(u"Weekly timber delivery"_s, [](const QString &) {});
    // Shown inside the page instead of as its own window.
    dialog->setWindowFlags(Qt::Widget);
    dialogs->addWidget(dialog);
    dialogs->addStretch();

    row->addStretch();
    return page;
}

} // namespace

// Builds the three tabs, draws the signature, then either stays open for a person or saves the
// screenshots and returns the result of that as the exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Comes before the pages are built, so that their text and icons find the fonts from the
    // start.
    loadApplicationFonts();
    // Only the first argument is read. An empty one counts as none and leaves the window open.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // Declared before the window, so it is destroyed after it: the widgets are gone before the
    // controllers they point to.
    QObject owner;
    QTabWidget window;
    window.setWindowTitle(u"UI kit gallery"_s);
    window.resize(1400, 900);
    FullScreenDrawPad *pad = nullptr;
    // These names are both the tab titles and the list given to saveTabShots, so their order must
    // match the order of the addTab calls.
    const QStringList pages = {u"buttons_inputs"_s, u"chips_lists"_s, u"core_modals"_s};
    window.addTab(buttonsAndInputsPage(&owner), pages[0]);
    window.addTab(chipsAndListsPage(&owner), pages[1]);
    window.addTab(coreAndModalsPage(&owner, &pad), pages[2]);
    // At the top left corner the 1400x900 window lies wholly inside the 1600x1000 display of the
    // command above, which matters because the screenshots are taken from the display.
    window.move(0, 0);
    window.show();

    // The pad only has its size once its tab has been laid out.
    window.setCurrentIndex(2);
    settle(kSettleMs);
    // Must follow the wait above, and happens in both modes, so the window left open for a person
    // shows the signature too.
    drawSignature(pad->signatureInput());
    // Goes back to the first tab and waits again, so that neither the person nor the first
    // screenshot meets a half-finished switch.
    window.setCurrentIndex(0);
    settle(kSettleMs);

    if (outDir.isEmpty())
        return app.exec();

    return bench_gallery::saveTabShots(window, pages, outDir, kSettleMs);
}
