#include "qor_core/error_message_view.h"

#include "translation_p.h"

#include <qor_language/localized_language_model.h>
#include <qor_themes/app_theme.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int fadeMs = 500;
constexpr int gapHeight = 50;

QLabel *styledLabel(const TextStyle &style, const QColor &color)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The room an absent error keeps, so a form does not jump when one appears.
class Gap final : public QWidget
{
public:
    Gap() { setFixedHeight(gapHeight); }
    [[nodiscard]] QSize sizeHint() const override { return {0, gapHeight}; }
};

} // namespace

ErrorMessageView::ErrorMessageView(
    const QString &error, const QString &description, QWidget *parent)
    : QWidget(parent)
    , _switcher(new CrossFadeSwitcher(fadeMs, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_switcher);
    _error = error;
    _description = description;
    // The first state shows at once; only changes fade.
    if (showsError())
        _switcher->switchTo(makeMessage());
    else
        _switcher->switchTo(std::make_unique<Gap>());
}

ErrorMessageView::~ErrorMessageView() = default;

void ErrorMessageView::setError(const QString &error, const QString &description)
{
    const bool wasShown = showsError();
    _error = error;
    _description = description;
    if (wasShown == showsError()) {
        refresh();
        return;
    }
    if (!showsError()) {
        _switcher->switchTo(std::make_unique<Gap>());
        return;
    }
    _switcher->switchTo(makeMessage());
}

std::unique_ptr<QWidget> ErrorMessageView::makeMessage()
{
    const AppTheme &theme = currentTheme(this);
    auto message = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(message.get());
    column->setContentsMargins(0, 0, 0, 0);
    _errorLabel = styledLabel(theme.textTheme.titleMedium, theme.colorScheme.error);
    const TextStyle &body = theme.textTheme.bodyMedium;
    _descriptionLabel
        = styledLabel(body, body.color.isValid() ? body.color : theme.colorScheme.onSurface);
    column->addWidget(_errorLabel);
    column->addWidget(_descriptionLabel);
    refresh();
    return message;
}

void ErrorMessageView::refresh()
{
    Scope::watch<LocalizedLanguageModel>(this, &ErrorMessageView::refresh);
    if (!showsError())
        return;
    if (_errorLabel)
        _errorLabel->setText(core_detail::translated(this, _error, true));
    // A key is one word ("error.server_timeout_descr"); a description in words already (one
    // that names a number, such as a time limit) is shown as it is.
    if (_descriptionLabel)
        _descriptionLabel->setText(_description.contains(u' ')
                ? _description
                : core_detail::translated(this, _description, true));
}

QString ErrorMessageView::shownError() const
{
    return showsError() && _errorLabel ? _errorLabel->text() : QString();
}

QString ErrorMessageView::shownDescription() const
{
    return showsError() && _descriptionLabel ? _descriptionLabel->text() : QString();
}

void ErrorMessageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Now in its final place in the view tree: the language model above may be another one.
    refresh();
}
