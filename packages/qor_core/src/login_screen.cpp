/*
 * Hosts the sign-in page and fits it to the window and the on-screen keyboard. ensureModel() is
 * tried in the constructor and again once the widget is placed; when a session model is found in
 * scope it creates the LogInModel and then calls build(). Resizes and keyboard changes go through
 * applyLayout(), which takes its sizes from layoutFor().
 */
#include <qor_core/login_screen.h>

#include <qor_core/adaptive_containers.h>
#include <qor_core/app_logo.h>
#include <qor_core/buttons.h>
#include <qor_core/log_in_model.h>
#include <qor_core/qor_core_model.h>
#include <qor_core/user_element.h>

#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QGuiApplication>
#include <QInputMethod>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LoginScreen::LoginScreen(QWidget *parent)
    : QWidget(parent)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    Scope::onPlaced(this, [this] { ensureModel(); });
    if (QInputMethod *input = QGuiApplication::inputMethod()) {
        // A hidden keyboard counts as height 0, whatever rectangle is still reported for it.
        connect(input, &QInputMethod::keyboardRectangleChanged, this, [this, input] {
            setKeyboardHeight(input->isVisible() ? int(input->keyboardRectangle().height()) : 0);
        });
    }
    ensureModel();
}

LoginScreen::~LoginScreen()
{
    // The views go before the model they watch and whose controllers they are bound to.
    delete _content;
}

// A window 700 high without a keyboard gets a gap of 80, a logo of 35 and the buttons. One 500
// high with a keyboard of 250 gets no gap, a logo of 12 and no buttons.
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

void LoginScreen::setKeyboardHeight(int height)
{
    if (height == _keyboardHeight)
        return;
    _keyboardHeight = height;
    applyLayout();
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void LoginScreen::ensureModel()
{
    // The model reads the session as soon as it is made, so it waits for one above the page.
    if (_model || !Scope::find<AuthModel>(this))
        return;
    // Both lookups only look, anew at each use.
    auto model = std::make_unique<LogInModel>([this] { return Scope::find<AuthModel>(this); },
        [this]() -> LanguageModel * {
            // A LanguageModel in scope takes precedence over the localized one. With neither, null
            // is returned and LogInModel::translate() shows the bare key.
            if (auto *language = Scope::find<LanguageModel>(this))
                return language;
            return Scope::find<LocalizedLanguageModel>(this);
        },
        [this] {
            if (auto *core = Scope::find<QorCoreModel>(this))
                detach(core->loadApp());
            // Finds the nearest Navigator among the parents and replaces its pages with the start
            // route. Without one, just the app load above takes place.
            for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
                if (auto *navigator = qobject_cast<Navigator *>(w)) {
                    navigator->pushNamedAndRemoveAll(u"/"_s);
                    break;
                }
            }
        });
    // The scope becomes the owner; _model merely points to it, which is why the destructor deletes
    // the content itself.
    _model = Scope::of(this)->own(std::move(model));
    // A start that failed lands here: the form says why, unless it has a reason of its own.
    if (const auto *core = Scope::find<QorCoreModel>(this);
        core && !core->startUpError().isEmpty() && _model->errorHeaderKey().isEmpty())
        _model->showError(core->startUpError());
    // Comes after the model is owned by the scope, so the views built here can find it.
    build();
}

void LoginScreen::build()
{
    _content = new QWidget(this);
    _column->addWidget(_content);
    _contentColumn = new QVBoxLayout(_content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _contentColumn->setSpacing(0);
    _topGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _contentColumn->addItem(_topGap);

    // Worked out before the logo is made, which needs its size at construction.
    _layout = layoutFor(window()->height(), _keyboardHeight);
    _logo = new AppLogo(_layout.logoSize);
    _contentColumn->addWidget(new AdaptiveRow(_logo, _content), 3);
    _userElement = new qor_core::UserElement();
    _userElement->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *form = new AdaptiveForm(_userElement, _content);
    _contentColumn->addWidget(form);
    _bottomSpace = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    _contentColumn->addItem(_bottomSpace);
    // addItem() takes no stretch factor, so the spacer gets its share by index: 1 against the logo
    // row's 3.
    _contentColumn->setStretch(_contentColumn->count() - 1, 1);
    _buttons = new qor_core::Buttons(_content);
    _contentColumn->addWidget(_buttons);
    _userElement->refresh();
    _buttons->refresh();
    _logo->refresh();
    applyLayout();
}

void LoginScreen::applyLayout()
{
    _layout = layoutFor(window()->height(), _keyboardHeight);
    // A resize or keyboard change can arrive before there is a model; the layout is then recorded
    // and build() applies it later.
    if (!_content)
        return;
    _topGap->changeSize(0, _layout.topGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _bottomSpace->changeSize(0, 0, QSizePolicy::Minimum,
        _layout.showsButtons ? QSizePolicy::Expanding : QSizePolicy::Ignored);
    _buttons->setVisible(_layout.showsButtons);
    if (_logo->logoSize() != _layout.logoSize)
        _logo->setLogoSize(_layout.logoSize);
    // Changing a spacer's size does not make its layout recalculate by itself.
    _contentColumn->invalidate();
}

void LoginScreen::refresh()
{
    // build() creates the three views together, so testing one of them covers the others.
    if (_userElement) {
        _userElement->refresh();
        _buttons->refresh();
        _logo->refresh();
    }
    applyLayout();
}
