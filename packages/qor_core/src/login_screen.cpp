#include <qor_core/login_screen.h>

#include <qor_core/log_in_model.h>
#include <qor_core/qor_core_model.h>

#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LoginScreen::LoginScreen(QWidget *parent)
    : QWidget(parent)
{
    _column = new QVBoxLayout(this);
    ensureModel();
}

LoginScreen::~LoginScreen() = default;

LoginLayout LoginScreen::layoutFor(int windowHeight, int keyboardHeight)
{
    LoginLayout layout;
    layout.showsButtons = keyboardHeight == 0;
    if (windowHeight >= 900) {
        layout.topGap = 100;
        layout.logoSize = 40;
    } else if (windowHeight >= 600) {
        layout.topGap = 80;
        layout.logoSize = 35;
    } else {
        layout.topGap = 0;
        layout.logoSize = keyboardHeight != 0 ? 12 : 30;
    }
    return layout;
}

LogInModel *LoginScreen::model() const
{
    return _model;
}

bool LoginScreen::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        ensureModel();
    return QWidget::event(event);
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void LoginScreen::ensureModel()
{
    if (_model || !Scope::find<AuthModel>(this))
        return;
    // Both lookups only look: the model reads the session and the language when it needs them.
    auto model = std::make_unique<LogInModel>(
        [this] { return Scope::find<AuthModel>(this); },
        [this]() -> LanguageModel * {
            if (auto *language = Scope::find<LanguageModel>(this))
                return language;
            return Scope::find<LocalizedLanguageModel>(this);
        },
        [this] {
            if (auto *core = Scope::find<QorCoreModel>(this))
                detach(core->loadApp());
            for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
                if (auto *navigator = qobject_cast<Navigator *>(w)) {
                    navigator->pushNamedAndRemoveAll(u"/"_s);
                    break;
                }
            }
        });
    _model = Scope::of(this)->own(std::move(model));
    refresh();
}

void LoginScreen::applyLayout()
{
    _layout = layoutFor(window()->height(), 0);
}

void LoginScreen::refresh()
{
    applyLayout();
}
