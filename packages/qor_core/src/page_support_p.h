#pragma once

#include "translation_p.h"

#include <qor_core/log_in_model.h>

#include <qor_inputs/qor_textfield.h>
#include <qor_language/localized_language_model.h>
#include <view_framework/scope.h>

#include <QColor>
#include <QFont>
#include <QString>

#include <initializer_list>
#include <utility>

class CoreAppBar;
class DataLoadErrorBanner;
class ErrorMessageView;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

struct AppTheme;

namespace qor_core {
class Header;
class SubText;
} // namespace qor_core

// What the core pages and the sign-in forms build alike.
namespace core_detail {

/// How long a form, its buttons and its box take to change.
constexpr int formFadeMs = 500;

[[nodiscard]] inline QString tr_(const QWidget *widget, const QString &key, bool capitalize = false)
{
    return translated(widget, key, capitalize);
}

/// Shows `route` in the navigator above `from` as its only page.
void goClearingStack(const QWidget *from, const QString &route);
void hideKeyboard();
/// A centred, wrapping label in a font `pixelSize` high.
[[nodiscard]] QLabel *centredText(int pixelSize, QWidget *parent);
/// Centres and wraps the label's text, in a font `pixelSize` high of `weight` and in `color`.
void styleCentredText(QLabel *label, int pixelSize, QFont::Weight weight, const QColor &color);
/// A button outlined in the theme's primary colour.
[[nodiscard]] QPushButton *outlinedButton(QWidget *parent);
void fillPrimary(QWidget *widget);

/// Lays out a greeting page: the app bar, the data load banner below it, and a body whose
/// middle holds `header`, the application icon and `subText` and whose foot holds `actions`.
/// Made after the parts, so the page's children keep the order they are made in.
[[nodiscard]] DataLoadErrorBanner *layOutGreeting(QWidget *page, CoreAppBar *appBar,
    qor_core::Header *header, qor_core::SubText *subText, std::initializer_list<QWidget *> actions);
/// Shows the greeting's texts and refreshes its banner.
void showGreeting(const QWidget *page, CoreAppBar *appBar, DataLoadErrorBanner *banner,
    qor_core::Header *header, qor_core::SubText *subText, const QString &headerKey,
    const QString &subTextKey);

[[nodiscard]] inline LogInModel *modelOf(QWidget *widget)
{
    return Scope::find<LogInModel>(widget);
}

/// The page's sign-in model, and a notice to `refresh` whenever it or the language changes.
template<typename W>
LogInModel *watchModel(W *widget, void (W::*refresh)())
{
    Scope::watch<LocalizedLanguageModel>(widget, refresh);
    return Scope::watch<LogInModel>(widget, refresh);
}

/// The column of a form that scrolls when it grows past its box instead of being cut.
[[nodiscard]] QVBoxLayout *scrollingColumn(QWidget *form);
/// Shows the model's error and its description; no error without a model.
void showModelError(ErrorMessageView *view, const LogInModel *model);
/// Adds an e-mail field to `column`, with the check mark that tells a valid address as its
/// trailing part; returns the field and the mark.
[[nodiscard]] std::pair<TextFieldWidget *, QLabel *> addCheckedEmailField(
    QWidget *form, QVBoxLayout *column);
/// Paints the e-mail check in the primary colour while the model's address is valid, else in the
/// disabled one, and returns that colour.
[[nodiscard]] QColor paintEmailCheck(QLabel *check, const LogInModel *model, const AppTheme &theme);
void connectFocus(qor_core::FocusHandle *handle, TextFieldWidget *field);
/// The e-mail field's inputs, bound to the model's e-mail.
[[nodiscard]] TextFieldInputs emailInputs(
    const QString &label, const QString &hint, LogInModel *model);

} // namespace core_detail
