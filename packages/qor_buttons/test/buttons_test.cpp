/*
 * Tests the action, cancel, save and rotating buttons, with a selector button joining in for
 * keyboard and focus. Expected colours come from the current theme or from colours the test set
 * itself, and where the painting matters, pixels are read from a grab of the widget. Cases about
 * layout or focus take a window from shownWindow(), add their widgets and call show() last.
 * Results that animate are awaited with eventually().
 */
#include <qor_buttons/action_button.h>
#include <qor_buttons/cancel_button.h>
#include <qor_buttons/icon_button_rotate.h>
#include <qor_buttons/save_button.h>
#include <qor_buttons/selector_button.h>

#include <qor_test_support/wait_until.h>
#include <qor_themes/app_theme.h>

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// A shown top-level window, so animations run and layouts settle as on screen.
std::unique_ptr<QWidget> shownWindow(int width = 400, int height = 300)
{
    // Sized but not shown yet: the test adds its widgets first and then calls show().
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    return window;
}

void show(QWidget &window)
{
    window.show();
    // Sizes and focus are dependable once the window is exposed. A timeout marks the test as
    // failed but lets it run on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

} // namespace

TEST(ActionButton, PressesReachTheCallbackWhetherActiveOrNot)
{
    auto window = shownWindow();
    auto *layout = new QHBoxLayout(window.get());
    int presses = 0;
    auto *button = new QorActionButton(u"Send"_s, [&] { ++presses; });
    layout->addWidget(button);
    show(*window);

    const AppTheme &theme = currentTheme(button);
    // The three values are the background, the foreground and the border, in that order.
    EXPECT_EQ(button->colors(),
        (ActionButtonColors {
            theme.colorScheme.primary, theme.colorScheme.onPrimary, theme.colorScheme.primary}));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    button->setActive(false);
    // An inactive button takes the theme's surface tint as its background, or the primary colour
    // when the theme defines no tint.
    const QColor tint = theme.colorScheme.surfaceTint.isValid() ? theme.colorScheme.surfaceTint
                                                                : theme.colorScheme.primary;
    EXPECT_EQ(
        button->colors(), (ActionButtonColors {tint, theme.disabledColor, theme.disabledColor}));
    // Being inactive changes the look alone: this click still counts, unlike one on a button
    // hidden with setShown(false).
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST(ActionButton, CallerColoursReplaceTheThemesOnlyWhileActive)
{
    QorActionButton button(u"Go"_s);
    button.setBackgroundColor(QColor(Qt::darkGreen));
    button.setBorderColor(QColor(Qt::black));
    const AppTheme &theme = currentTheme(&button);
    // The foreground was not set by the caller, so it stays the theme's between the two replaced
    // colours.
    EXPECT_EQ(button.colors(),
        (ActionButtonColors {
            QColor(Qt::darkGreen), theme.colorScheme.onPrimary, QColor(Qt::black)}));
    button.setActive(false);
    EXPECT_EQ(button.colors().foreground, theme.disabledColor);
}

TEST(ActionButton, DrawsItsBackgroundInThePrimaryColour)
{
    QorActionButton button(u"Save"_s);
    button.setButtonWidth(200);
    button.setButtonHeight(65);
    // The button is never shown and no layout sizes it, so the grab gets its dimensions from here.
    button.resize(200, 65);
    const QImage image = button.grab().toImage();
    // A grab is measured in device pixels: at a ratio of 2 the image is 400 by 130.
    ASSERT_EQ(image.size(), QSize(200, 65) * button.devicePixelRatio());
    // Left of the label, well inside the border.
    EXPECT_EQ(
        QColor(image.pixel(6, image.height() / 2)), currentTheme(&button).colorScheme.primary);
}

TEST(ActionButton, AHiddenButtonTakesNoSpaceAndShowingGivesItBack)
{
    auto window = shownWindow();
    auto *layout = new QHBoxLayout(window.get());
    int presses = 0;
    auto *button = new QorActionButton(u"Later"_s, [&] { ++presses; });
    button->setButtonHeight(65);
    auto *neighbour = new QWidget;
    neighbour->setMinimumWidth(10);
    layout->addWidget(button);
    layout->addWidget(neighbour);
    show(*window);
    ASSERT_EQ(button->height(), 65);
    ASSERT_GT(button->width(), 0);

    button->setShown(false);
    // Fades out first, then gives its space up.
    EXPECT_GT(button->width(), 0);
    EXPECT_TRUE(eventually([&] { return button->size() == QSize(0, 0); }));
    EXPECT_EQ(button->opacity(), 0);
    // Gone for the keyboard as well.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // Neither the keyboard nor a click from code may reach the callback while the button is
    // hidden.
    QTest::keyClick(button, Qt::Key_Space);
    button->click();
    EXPECT_EQ(presses, 0);

    button->setShown(true);
    // The height, the width and the opacity come back over time, so each is awaited separately.
    EXPECT_TRUE(eventually([&] { return button->height() == 65; }));
    EXPECT_TRUE(eventually([&] { return button->width() > 0; }));
    EXPECT_TRUE(eventually([&] { return button->opacity() == 1.0; }));

    // Hidden before it is ever on screen: no space from the start.
    QorActionButton unseen(u"Never"_s);
    // With nothing on screen to fade, the size must be zero right after the call, which is why
    // nothing is awaited here.
    unseen.setShown(false);
    EXPECT_EQ(unseen.sizeHint(), QSize(0, 0));
    EXPECT_EQ(unseen.maximumSize(), QSize(0, 0));
}

TEST(ActionButton, AFixedWidthHoldsAndNoneFillsTheRow)
{
    auto window = shownWindow(500, 100);
    auto *layout = new QHBoxLayout(window.get());
    auto *fixed = new QorActionButton(u"A"_s);
    fixed->setButtonWidth(120);
    auto *filling = new QorActionButton(u"B"_s);
    layout->addWidget(fixed);
    layout->addWidget(filling);
    show(*window);
    EXPECT_EQ(fixed->width(), 120);
    // 500 less the fixed 120 leaves 380 before margins and spacing; asking for more than 300
    // proves the filling without depending on the style's exact margins.
    EXPECT_GT(filling->width(), 300);
}

TEST(ActionButton, EnterOnTheFocusedButtonPressesItAndAFocusRingShowsWhere)
{
    auto window = shownWindow(400, 100);
    auto *layout = new QHBoxLayout(window.get());
    int presses = 0;
    auto *button = new QorActionButton(u"Save"_s, [&] { ++presses; });
    // Ten per press lets one counter tell the two buttons apart: two presses of the first and one
    // of this make 12.
    auto *selector = new QorSelectorButton(
        u"Depot"_s, [&] { presses += 10; }, false, 40, 0);
    layout->addWidget(button);
    layout->addWidget(selector);
    show(*window);
    QApplication::setActiveWindow(window.get());
    // A widget reports focus just while its window is active, so the checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    const QColor ring = currentTheme(button).focusColor;
    // Samples the second pixel from the left at half height, which falls within a ring two pixels
    // wide. Taking rgb() leaves transparency out of the comparison.
    const auto edge = [](QWidget *widget) {
        const QImage image = widget->grab().toImage();
        return image.pixelColor(1, image.height() / 2).rgb();
    };
    // The window hands its first button the focus as it opens.
    button->clearFocus();
    // Taken without focus as the reference: the ring must change this very pixel.
    const QRgb unfocused = edge(button);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(edge(button), unfocused) << "the focus shows on the button's edge";
    EXPECT_EQ(edge(button), ring.rgb()) << "in the theme's focus colour";
    // The focus colour is a shade of the fill, so on a filled button the ring has a line of
    // the label's colour inside it to read against.
    const QImage focused = button->grab().toImage();
    // Pixel 3 lies past the ring's two pixels and a gap of one, where the inner line runs.
    EXPECT_EQ(focused.pixelColor(3, focused.height() / 2).rgb(), button->colors().foreground.rgb())
        << "the ring stands out from the fill";

    QTest::keyClick(button, Qt::Key_Return);
    // Return and the keypad's Enter are different key codes, and both must press the button.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 2);
    selector->setFocus(Qt::TabFocusReason);
    // The selector draws its ring in the margin around its card, so the same sample point works
    // for it.
    EXPECT_EQ(edge(selector), ring.rgb());
    QTest::keyClick(selector, Qt::Key_Return);
    EXPECT_EQ(presses, 12);
}

TEST(ActionButton, ALabelWrapsBetweenWordsAndCutsAWordTooLongWithAnEllipsis)
{
    auto window = shownWindow(400, 100);
    auto *layout = new QHBoxLayout(window.get());
    auto *button = new QorActionButton(u"Open mapped transactions"_s);
    // Narrower than the longest word.
    button->setButtonWidth(100);
    button->setButtonHeight(60);
    layout->addWidget(button);
    layout->addStretch(1);
    show(*window);
    // A piece of a shown line passes as a whole word of the label or as a word cut with an
    // ellipsis. A word broken over two lines would leave fragments that are neither.
    const QStringList words = button->label().split(u' ');
    const QStringList lines = button->shownLines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        for (const QString &part : line.split(u' ')) {
            const bool whole = words.contains(part);
            // An ellipsis alone does not count as a cut word, since nothing of the word would be
            // left to read.
            const bool cut = part.endsWith(u'…') && part.size() > 1;
            EXPECT_TRUE(whole || cut) << "\"" << line.toStdString() << "\" splits a word";
        }
    }
    // A single word wider than the button: cut, never broken over two lines.
    button->setLabel(u"StatusShipmentTransactionComplete"_s);
    // There is no space at which to wrap, so the result has to be one line that ends in an
    // ellipsis.
    const QStringList single = button->shownLines();
    ASSERT_EQ(single.size(), 1);
    EXPECT_TRUE(single[0].endsWith(u'…'));
}

TEST(DialogButtons, CancelUsesTheErrorColoursAndSaveThePrimary)
{
    CancelButton cancel(u"Cancel"_s);
    SaveButton save(u"Save"_s);
    const ColorScheme &scheme = currentTheme(&cancel).colorScheme;
    // Cancel swaps the error pair: the onError colour fills it, and the error colour draws its
    // label and border.
    EXPECT_EQ(cancel.colors(), (ActionButtonColors {scheme.onError, scheme.error, scheme.error}));
    EXPECT_EQ(
        save.colors(), (ActionButtonColors {scheme.primary, scheme.onPrimary, scheme.primary}));
    // The casts give both pointers the same base type, without which the list's element type could
    // not be deduced.
    for (const QorActionButton *button :
        {static_cast<QorActionButton *>(&cancel), static_cast<QorActionButton *>(&save)}) {
        EXPECT_EQ(button->buttonHeight(), 50);
        EXPECT_FALSE(button->buttonWidth().has_value()) << "fills the width";
        EXPECT_TRUE(button->isActive());
        EXPECT_TRUE(button->isShown());
    }
}

TEST(RotatingIconButton, TurnsOnlyThroughItsController)
{
    RotationIconButtonController controller;
    controller.simulateClick(); // unbound: nothing happens, nothing breaks
    int presses = 0;
    auto button = std::make_unique<RotatingIconButton>([&] { ++presses; }, &controller, QIcon());
    show(*button);

    QTest::mouseClick(button.get(), Qt::LeftButton);
    // A user's click runs the callback but leaves the icon still; turning is left to the
    // controller.
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->isPlaying());
    EXPECT_EQ(button->turns(), 0);

    controller.simulateClick();
    // The first simulated click starts a half turn forward. The second starts the way back, for
    // which isPlaying() is false from the outset.
    EXPECT_TRUE(button->isPlaying());
    EXPECT_TRUE(eventually([&] { return button->turns() == 0.5; }));
    controller.simulateClick();
    EXPECT_FALSE(button->isPlaying());
    EXPECT_TRUE(eventually([&] { return button->turns() == 0.0; }));
    // Still the one mouse click: turning through the controller does not run the callback.
    EXPECT_EQ(presses, 1);

    // Destroyed while the controller lives on, which would keep a dangling pointer if the button
    // did not unbind.
    button.reset();
    controller.simulateClick(); // the gone button unbound itself
}

TEST(RotatingIconButton, OnlyTheButtonBoundLastUnbinds)
{
    RotationIconButtonController controller;
    auto first = std::make_unique<RotatingIconButton>(nullptr, &controller, QIcon());
    // Binding the second button takes the controller over from the first. Destroying the first
    // must leave that binding alone, or the simulated click would reach nobody.
    RotatingIconButton second(nullptr, &controller, QIcon());
    first.reset();
    controller.simulateClick();
    EXPECT_TRUE(second.isPlaying());
}
