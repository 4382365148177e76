/*
 * Builds and fills widget parts for the pages: labels, buttons, a greeting layout, a scrolling
 * form column and an e-mail field with its check mark. The functions keep no state of their own;
 * callers hold the returned pointers while Qt parents own the widgets. Building and filling are
 * separate steps: layOutGreeting() makes the banner that showGreeting() later refreshes, and
 * addCheckedEmailField() makes the mark that paintEmailCheck() paints.
 */
#include "page_support_p.h"

#include <qor_core/adaptive_containers.h>
#include <qor_core/app_icon_widget.h>
#include <qor_core/core_app_bar.h>
#include <qor_core/error_message_view.h>
#include <qor_core/page_guards.h>
#include <qor_core/page_texts.h>

#include <qor_inputs/text_editing_controller.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QFrame>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core_detail {

// Does nothing when no navigator is found for `from`.
void goClearingStack(const QWidget *from, const QString &route)
{
    if (Navigator *navigator = navigatorOf(from))
        navigator->pushNamedAndRemoveAll(route);
}

void hideKeyboard()
{
    if (QInputMethod *input = QGuiApplication::inputMethod())
        input->hide();
}

QLabel *centredText(int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

void styleCentredText(QLabel *label, int pixelSize, QFont::Weight weight, const QColor &color)
{
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    // WindowText is the role a QLabel draws its text in; the palette is copied first, so its other
    // colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QPushButton *outlinedButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    const QColor primary = currentTheme(parent).colorScheme.primary;
    // Both colours go in as text, taken from the theme at this moment. The pressed colour is
    // written as #AARRGGBB to keep its alpha, which the plain name() used for the outline leaves
    // out.
    button->setStyleSheet(u"QPushButton { border: 1px solid %1; border-radius: 4px; color: %1;"
                          " padding: 8px 20px; background: transparent; }"
                          " QPushButton:pressed { background: %2; }"_s.arg(primary.name(),
                              currentTheme(parent).highlightColor.name(QColor::HexArgb)));
    return button;
}

void fillPrimary(QWidget *widget)
{
    QPainter painter(widget);
    painter.fillRect(widget->rect(), currentTheme(widget).colorScheme.primary);
}

DataLoadErrorBanner *layOutGreeting(QWidget *page, CoreAppBar *appBar, qor_core::Header *header,
    qor_core::SubText *subText, std::initializer_list<QWidget *> actions)
{
    auto *body = new QWidget(page);
    // This layout makes the header, the sub text and the actions children of `body`, whatever
    // parent they came with.
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(header);
    bodyColumn->addWidget(new AppIconWidget(0.3, body), 0, Qt::AlignHCenter);
    bodyColumn->addWidget(subText);
    // This stretch and the one above the header share the spare height, which centres the greeting
    // and pushes the actions to the foot.
    bodyColumn->addStretch(1);
    for (QWidget *action : actions)
        bodyColumn->addWidget(action);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(appBar);
    // The banner hides itself when made, and a hidden widget takes no room in the column, so the
    // body follows the app bar directly until there is something to report.
    auto *banner = new DataLoadErrorBanner(page);
    column->addWidget(banner);
    column->addWidget(new AdaptiveRow(body, page), 1);
    return banner;
}

// Needs the banner that layOutGreeting() returned. It replaces texts without building anything, so
// it can run again at each change.
void showGreeting(const QWidget *page, CoreAppBar *appBar, DataLoadErrorBanner *banner,
    qor_core::Header *header, qor_core::SubText *subText, const QString &headerKey,
    const QString &subTextKey)
{
    banner->refresh();
    appBar->setTitle(tr_(page, u"core_home.appbar"_s));
    header->setText(tr_(page, headerKey));
    subText->setLine(tr_(page, subTextKey));
}

QVBoxLayout *scrollingColumn(QWidget *form)
{
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form stands on its card: the scroll area must not paint a surface of its own.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(
        u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // The returned column belongs to the scrolled content, not to `form`: what is added to it
    // scrolls, while the outer layout holds just the scroll area.
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    return column;
}

void showModelError(ErrorMessageView *view, const LogInModel *model)
{
    view->setError(
        model ? model->error() : QString(), model ? model->errorDescription() : QString());
}

std::pair<TextFieldWidget *, QLabel *> addCheckedEmailField(QWidget *form, QVBoxLayout *column)
{
    auto *email = new TextFieldWidget({}, form);
    auto check = std::make_unique<QLabel>();
    // Taken before the move below, which empties `check`; the field receives the label, and this
    // pointer is kept for painting it.
    QLabel *mark = check.get();
    mark->setFixedSize(24, 24);
    email->setTrailing(std::move(check));
    column->addWidget(email);
    return {email, mark};
}

QColor paintEmailCheck(QLabel *check, const LogInModel *model, const AppTheme &theme)
{
    const QColor color = model && model->validEmail() ? theme.primaryColor : theme.disabledColor;
    check->setPixmap(materialIcon(u"check", color, 24).pixmap(24, 24));
    return color;
}

void connectFocus(qor_core::FocusHandle *handle, TextFieldWidget *field)
{
    // With the field as context the connection ends when the field is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(handle, &qor_core::FocusHandle::focusRequested, field,
        [field] { field->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

TextFieldInputs emailInputs(const QString &label, const QString &hint, LogInModel *model)
{
    TextFieldInputs inputs;
    inputs.label = label;
    inputs.valueText = hint;
    inputs.controller = model ? model->emailController() : nullptr;
    inputs.autofillHints = {u"email"_s, u"username"_s};
    return inputs;
}

} // namespace core_detail
