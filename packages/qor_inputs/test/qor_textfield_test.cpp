/*
 * Drives TextFieldWidget with simulated keys and checks it against a TextEditingController owned
 * by the test. Apart from the read-only case, the tests build their inputs with one helper, then
 * type, change the controller or apply new inputs, and read the outcome from the field's child
 * widgets. Text travels both ways: typed keys reach the controller, and a change in the controller
 * reaches the boxes bound to it. Tests that assert focus activate their window first, and the last
 * two judge colours from grabbed pixels.
 */
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The caller keeps ownership of the controller. The value text differs from the texts the tests
// put in the controller, so a field that mixed up hint and content would fail.
TextFieldInputs editableInputs(TextEditingController *controller)
{
    TextFieldInputs inputs;
    inputs.label = u"Name"_s;
    inputs.valueText = u"Type a name"_s;
    inputs.controller = controller;
    return inputs;
}

} // namespace

TEST(TextFieldWidget, EditsTheControllersTextAndShowsTheValueOnlyAsHint)
{
    TextEditingController controller(u"Ada"_s);
    TextFieldWidget field(editableInputs(&controller));
    field.show();

    QLineEdit *box = field.lineEdit();
    EXPECT_TRUE(box->isVisibleTo(&field));
    EXPECT_FALSE(field.valueView()->isVisibleTo(&field));
    EXPECT_EQ(box->text(), u"Ada"_s);
    EXPECT_EQ(field.hintText(), u"Type a name"_s);

    box->setFocus();
    // Moves the cursor to the end without selecting, so the keys append to "Ada" instead of
    // landing inside it or replacing a selection.
    box->end(false);
    QTest::keyClicks(box, u" Lovelace"_s);
    EXPECT_EQ(controller.text(), u"Ada Lovelace"_s);

    controller.setText(u"Grace"_s);
    EXPECT_EQ(box->text(), u"Grace"_s);
    controller.clear();
    EXPECT_EQ(box->text(), QString());
    // The hint stays the value text; it never becomes the edited text.
    EXPECT_EQ(field.hintText(), u"Type a name"_s);
}

TEST(TextFieldWidget, FieldsBoundToOneControllerFollowEachOther)
{
    TextEditingController controller;
    TextFieldWidget first(editableInputs(&controller));
    TextFieldWidget second(editableInputs(&controller));
    // The keys go straight to the first box, so the second can only get the text through the
    // shared controller.
    QTest::keyClicks(first.lineEdit(), u"shared"_s);
    EXPECT_EQ(second.lineEdit()->text(), u"shared"_s);

    // Binding another controller lets go of the first one.
    TextEditingController other(u"other"_s);
    second.setInputs(editableInputs(&other));
    EXPECT_EQ(second.lineEdit()->text(), u"other"_s);
    controller.setText(u"first only"_s);
    EXPECT_EQ(second.lineEdit()->text(), u"other"_s);
    EXPECT_EQ(first.lineEdit()->text(), u"first only"_s);
}

TEST(TextFieldWidget, ARefreshKeepsTheBoxItsTextAndItsFocus)
{
    TextEditingController controller;
    TextFieldWidget field(editableInputs(&controller));
    field.show();
    // A widget reports hasFocus() only inside the active window; without this, setFocus() would
    // merely note the wish and the assertion below would stop the test.
    QApplication::setActiveWindow(&field);
    QLineEdit *box = field.lineEdit();
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, u"abc"_s);
    // QLineEdit::setText() moves the cursor to the end, so a cursor still at 1 after the refresh
    // shows that the text was not written again.
    box->setCursorPosition(1);

    // Starting from the field's current inputs keeps the same controller bound, so the label and
    // colour are all that change.
    TextFieldInputs inputs = field.inputs();
    inputs.label = u"Renamed"_s;
    inputs.color = QColor(Qt::red);
    field.setInputs(inputs);

    // Compares pointers: the refresh must keep the same box object, as a rebuilt one would lose
    // focus and cursor.
    EXPECT_EQ(field.lineEdit(), box);
    EXPECT_EQ(box->text(), u"abc"_s);
    EXPECT_EQ(box->cursorPosition(), 1);
    EXPECT_EQ(field.labelView()->text(), u"Renamed"_s);
    EXPECT_TRUE(box->hasFocus());
}

TEST(TextFieldWidget, ReadOnlyWithoutLabelShowsOnlyTheTextAndItsUnderline)
{
    TextFieldInputs inputs;
    inputs.valueText = u"Warehouse 4"_s;
    inputs.editable = false;
    TextFieldWidget field(inputs);
    field.show();

    EXPECT_FALSE(field.labelView()->isVisibleTo(&field));
    EXPECT_FALSE(field.lineEdit()->isVisibleTo(&field));
    EXPECT_TRUE(field.valueView()->isVisibleTo(&field));
    EXPECT_TRUE(field.underline()->isVisibleTo(&field));
    EXPECT_EQ(field.valueView()->text(), u"Warehouse 4"_s);

    inputs.bold = true;
    inputs.color = QColor(Qt::blue);
    field.setInputs(inputs);
    EXPECT_TRUE(field.valueView()->font().bold());
    EXPECT_EQ(field.underline()->palette().color(QPalette::Window), QColor(Qt::blue));
}

TEST(TextFieldWidget, DigitsOnlyRefusesEveryOtherCharacter)
{
    TextEditingController controller;
    TextFieldInputs inputs = editableInputs(&controller);
    inputs.inputFormatters = {TextInputFormatter::digitsOnly()};
    // Input method hints merely advise an on-screen keyboard; the formatter is what turns away the
    // simulated keys.
    inputs.keyboardType = Qt::ImhDigitsOnly;
    TextFieldWidget field(inputs);

    // Keys arrive one at a time, and a refused one leaves the text so far untouched: of these
    // eight characters the four digits remain, giving "1234".
    QTest::keyClicks(field.lineEdit(), u"1a2-3 ,4"_s);
    EXPECT_EQ(controller.text(), u"1234"_s);
    EXPECT_TRUE(field.lineEdit()->inputMethodHints().testFlag(Qt::ImhDigitsOnly));

    // Dropping the formatter lets letters in again.
    inputs.inputFormatters.clear();
    field.setInputs(inputs);
    QTest::keyClicks(field.lineEdit(), u"x"_s);
    EXPECT_EQ(controller.text(), u"1234x"_s);
}

TEST(TextFieldWidget, SubmitHandsOverTheTypedText)
{
    TextEditingController controller;
    // Declared before the field because the callback captures it by reference, so it is destroyed
    // after the field.
    QStringList submitted;
    TextFieldInputs inputs = editableInputs(&controller);
    inputs.obscure = true;
    inputs.onSubmitted = [&submitted](const QString &text) { submitted << text; };
    TextFieldWidget field(inputs);

    QTest::keyClicks(field.lineEdit(), u"s3cret"_s);
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    // Return must submit exactly once, and with the real text, although the box shows it masked.
    EXPECT_EQ(submitted, QStringList {u"s3cret"_s});
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
}

TEST(TextFieldWidget, TrailingViewSitsInsideTheBoxAndLeadingBeforeTheLabel)
{
    TextEditingController controller;
    TextFieldWidget field(editableInputs(&controller));
    auto trailing = std::make_unique<QLabel>(u"kg"_s);
    QLabel *trailingRaw = trailing.get();
    field.setTrailing(std::move(trailing));
    auto leading = std::make_unique<QLabel>(u"*"_s);
    QLabel *leadingRaw = leading.get();
    field.setLeading(std::move(leading));

    EXPECT_EQ(trailingRaw->parentWidget(), field.lineEdit());
    // The right text margin must be at least as wide as the label, or long input would run
    // underneath it.
    EXPECT_GE(field.lineEdit()->textMargins().right(), trailingRaw->sizeHint().width());
    EXPECT_EQ(leadingRaw->parentWidget(), field.labelView()->parentWidget());

    // A field that turns read-only hides the box's trailing view with the box.
    TextFieldInputs inputs = field.inputs();
    inputs.editable = false;
    field.setInputs(inputs);
    // The field is never shown here; isVisibleTo() answers whether the view would appear if the
    // field were.
    EXPECT_FALSE(trailingRaw->isVisibleTo(&field));
}

TEST(TextFieldWidget, OutlivesItsController)
{
    auto controller = std::make_unique<TextEditingController>(u"x"_s);
    TextFieldWidget field(editableInputs(controller.get()));
    // Destroys the controller while the field is still bound to it. The box must keep "x" and go
    // on taking keys, so typing "y" gives "xy".
    controller.reset();
    QTest::keyClicks(field.lineEdit(), u"y"_s);
    EXPECT_EQ(field.lineEdit()->text(), u"xy"_s);
}

TEST(TextFieldWidget, TheUnderlineIsTheGivenColourAtRestAndThePrimaryWhenFocused)
{
    TextEditingController controller;
    TextFieldInputs inputs = editableInputs(&controller);
    inputs.color = QColor(0xff, 0x00, 0x00);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Created on the heap because the layout hands both widgets to the window, which deletes them.
    // The window is declared after the controller and so goes first.
    auto *fieldPointer = new TextFieldWidget(inputs);
    auto *other = new QLineEdit;
    layout->addWidget(fieldPointer);
    layout->addWidget(other);
    TextFieldWidget &field = *fieldPointer;
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();

    // Samples the middle pixel of the lowest row, where the line is painted. Each grab() renders
    // the box afresh, so a colour change shows without waiting for a repaint.
    const auto bottomLine = [&field] {
        const QImage image = field.lineEdit()->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() - 1);
    };
    EXPECT_EQ(bottomLine(), QColor(0xff, 0x00, 0x00));

    field.lineEdit()->setFocus();
    ASSERT_TRUE(field.lineEdit()->hasFocus());
    EXPECT_EQ(bottomLine(), currentTheme(&field).primaryColor);

    // Without a colour of its own the line at rest is the theme's disabled colour.
    other->setFocus();
    inputs.color.reset();
    field.setInputs(inputs);
    // rgb() reports both colours as opaque, so this compares red, green and blue and ignores
    // alpha.
    EXPECT_EQ(bottomLine().rgb(), currentTheme(&field).disabledColor.rgb());
}

TEST(TextFieldWidget, TheHintIsDrawnInTheThemesHintColourNotAsTypedText)
{
    TextEditingController controller;
    TextFieldWidget field(editableInputs(&controller));
    field.resize(300, 80);
    field.show();
    const AppTheme &theme = currentTheme(&field);
    ASSERT_TRUE(theme.hintColor.isValid());
    // A precondition for the pixel checks: with equal colours, the brightness comparison below
    // could not tell hint from text.
    EXPECT_NE(theme.hintColor, theme.textTheme.bodyLarge.color) << "a hint never reads as text";

    // The darkest pixel of the box's text, laid over white: the box itself is transparent.
    const auto darkest = [&field] {
        const QImage image = field.lineEdit()->grab().toImage();
        double gray = 255;
        // Stops three rows short of the bottom so that the underline is not taken for text.
        for (int y = 0; y < image.height() - 3; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Weighs the pixel's gray by its alpha and fills the rest with white: black at
                // alpha 0.4 gives 0 + 255 * 0.6 = 153, and a fully transparent pixel gives 255.
                const double over = qGray(c.rgb()) * c.alphaF() + 255 * (1 - c.alphaF());
                gray = std::min(gray, over);
            }
        }
        return int(gray);
    };
    // Measured while the controller is empty, so the hint is the text on show.
    const int hint = darkest();
    // Typed text (near-black) reaches about 30; the hint colour, a translucent black, stays
    // far lighter.
    EXPECT_GT(hint, 80) << "the hint is drawn as dark as typed text";

    controller.setText(u"Ada"_s);
    EXPECT_LT(darkest(), hint - 30) << "typed text is darker than the hint";
}
