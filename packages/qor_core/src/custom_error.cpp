/*
 * Defines the log category for this library, turns caught exceptions into text for log lines, and
 * supplies the page shown in place of one that could not be built. The factory logs the technical
 * message and returns a CustomError, which shows only its own fixed wording.
 */
#include "qor_core/custom_error.h"

#include "core_log_p.h"

#include <qor_themes/app_theme.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCore, "orvane.core")

QString core_detail::describeFailure(std::exception_ptr error)
{
    // A null pointer throws nothing and falls through to the last line, as does a thrown value
    // that is not a std::exception.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) { }
    return u"unknown error"_s;
}

namespace {

// The label has no parent yet; adding it to the layout in CustomError hands it over to that
// widget. The fallback colour is used only when the text style brings no valid one.
QLabel *fixedText(const QString &text, const TextStyle &style, const QColor &fallback)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color.isValid() ? style.color : fallback);
    label->setPalette(palette);
    return label;
}

} // namespace

CustomError::CustomError(QWidget *parent)
    : QWidget(parent)
{
    const AppTheme &theme = currentTheme(this);
    const QColor onBackground = theme.colorScheme.onBackground;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the two texts in the middle.
    column->addStretch();
    column->addWidget(fixedText(title(), theme.textTheme.displayMedium, onBackground));
    column->addWidget(fixedText(description(), theme.textTheme.bodyLarge, onBackground));
    column->addStretch();
}

QString CustomError::title()
{
    return u"Oops! Something went wrong!"_s;
}

QString CustomError::description()
{
    return u"We encountered an error and we've notified our engineering team about it. Sorry "
           u"for the inconvenience caused."_s;
}

// The message goes to the log and not to the page, so the user does not see internal details.
ErrorViewFactory customErrorViewFactory()
{
    return [](const QString &message) -> std::unique_ptr<QWidget> {
        qCWarning(lcCore).noquote() << u"A page could not be built:"_s << message;
        return std::make_unique<CustomError>();
    };
}
