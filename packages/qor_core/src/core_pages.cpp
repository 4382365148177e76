/*
 * Builds the app's full-screen pages and the small text and banner widgets they share.
 * Constructors lay out mostly empty widgets; once a page gets a parent or is shown, its event()
 * fills in the texts and, where needed, looks up the models from the page's place in the widget
 * tree. Pages that watch a model are refreshed again when it notifies, so their refresh methods
 * must stand being run repeatedly. Buttons start work on a model, detached when it is a coroutine,
 * and several of them then replace the whole navigation stack. The splash page follows the loading
 * and moves on to the landing page once.
 */
#include <qor_core/core_pages.h>

#include <qor_core/adaptive_containers.h>
#include <qor_core/app_icon_widget.h>
#include <qor_core/core_app_bar.h>
#include <qor_core/core_helpers.h>
#include <qor_core/error_message_view.h>
#include <qor_core/page_guards.h>
#include <qor_core/qor_core_model.h>

#include "core_log_p.h"
#include "translation_p.h"

#include <qor_app_settings/language.h>
#include <qor_app_settings/location.h>
#include <qor_auth_client/authentication.h>
#include <qor_buttons/auth_button.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/post_frame.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString tr_(const QWidget *widget, const QString &key)
{
    return core_detail::translated(widget, key, false);
}

// Qt sends ParentChange just to the widget that was itself reparented, not to its children. Show
// covers the rest, such as a page whose ancestor was put into the tree. A page can therefore be
// refreshed twice on its way to the screen.
bool isAttachEvent(const QEvent *event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

// Replaces the whole stack, so the page that asks for the move is not left beneath the new one.
// Without a navigator above the widget nothing happens.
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

QPushButton *outlinedButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    const QColor primary = currentTheme(parent).colorScheme.primary;
    // arg() fills both %1 marks with the primary colour. The pressed colour is written as
    // #AARRGGBB so that its alpha survives: black at half strength becomes #80000000, where the
    // plain form would give an opaque #000000.
    button->setStyleSheet(u"QPushButton { border: 1px solid %1; border-radius: 4px; color: %1;"
                          " padding: 8px 20px; background: transparent; }"
                          " QPushButton:pressed { background: %2; }"_s.arg(primary.name(),
                              currentTheme(parent).highlightColor.name(QColor::HexArgb)));
    return button;
}

// Call it from a paintEvent only, as Qt lets a QPainter draw on a widget just there. The theme is
// read on each paint.
void fillPrimary(QWidget *widget)
{
    QPainter painter(widget);
    painter.fillRect(widget->rect(), currentTheme(widget).colorScheme.primary);
}

// A stored exception can be read only by throwing it again. A null pointer, or a thrown value that
// is not a std::exception, ends at the fixed text below.
QString describe(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) { }
    return u"unknown error"_s;
}

} // namespace

Header::Header(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    QFont f = font();
    f.setPixelSize(20);
    f.setWeight(QFont::Bold);
    setFont(f);
    QPalette p = palette();
    // QLabel draws plain text in the WindowText role, so the colour goes there.
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

SubText::SubText(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // The format is forced to rich text, so the given text has to be escaped before it goes into
    // the div: "a < b" is stored as "a &lt; b" and shown as typed. Whoever calls setText() later
    // must add the same div and escaping, as the pages' refresh methods do.
    setTextFormat(Qt::RichText);
    // QLabel has no line height of its own; rich text carries it.
    setText(u"<div style=\"line-height:150%\">%1</div>"_s.arg(text.toHtmlEscaped()));
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::Normal);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

// ---------------------------------------------------------------------------------------------

DataLoadErrorBanner::DataLoadErrorBanner(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    _ring = new ProgressRing(this);
    _ring->setFixedSize(24, 24);
    _ring->setStrokeWidth(2);
    _ring->hide();
    _text = new QLabel(this);
    _text->setWordWrap(true);
    _retry = outlinedButton(this);
    row->addWidget(_ring);
    row->addWidget(_text, 1);
    row->addWidget(_retry);
    // The model is looked up at the click, from where the banner then stands, so no pointer to it
    // is kept. Without a model the click does nothing.
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (auto *core = Scope::find<QorCoreModel>(this))
            core->retryDataLoad();
    });
    // A plain child widget does not paint its own palette background; without this the error
    // container colour would not show.
    setAutoFillBackground(true);
    const AppTheme &theme = currentTheme(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, theme.colorScheme.errorContainer);
    p.setColor(QPalette::WindowText, theme.colorScheme.onErrorContainer);
    setPalette(p);
    // Hidden until refresh() finds something to show.
    hide();
}

DataLoadErrorBanner::~DataLoadErrorBanner() = default;

bool DataLoadErrorBanner::event(QEvent *event)
{
    // Show is not handled here because refresh() itself shows and hides the banner. The pages that
    // hold one also call refresh() from their own.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

// Watching returns the model and has this method called again when it changes. Three cases follow:
// no error and no retry hides the banner; an error alone shows its text with the button enabled; a
// retry shows the loading text and the ring with the button disabled, whatever the error holds.
void DataLoadErrorBanner::refresh()
{
    auto *core = Scope::watch<QorCoreModel>(this, &DataLoadErrorBanner::refresh);
    const QString error = core ? core->dataLoadError() : QString();
    // A retry may wait for the whole time limit: the banner stays and shows that it loads
    // until the answer, rather than vanishing as if the data had come.
    const bool retrying = core && core->isRetryingDataLoad();
    const QString shown = retrying ? u"core.splash_loading_data"_s : error;
    _text->setText(shown.isEmpty() ? QString() : tr_(this, shown));
    _retry->setText(tr_(this, u"error.app_data_load_retry"_s));
    _retry->setEnabled(!retrying);
    _ring->setColor(palette().color(QPalette::WindowText));
    _ring->setVisible(retrying);
    setVisible(!shown.isEmpty());
}

QString DataLoadErrorBanner::shownText() const
{
    // isVisibleTo() asks whether the banner would show if its parent did, so the answer is right
    // even before the window is on screen.
    return isVisibleTo(parentWidget()) ? _text->text() : QString();
}

// ---------------------------------------------------------------------------------------------

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    const AppTheme &theme = currentTheme(this);
    const QColor onPrimary = theme.colorScheme.onPrimary;

    auto *brand = new QWidget(this);
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(16);
    brandRow->addWidget(new AppIconWidget(0.15, brand));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    _name = new QLabel(u"Halvet"_s, brand);
    _tagLine = new QLabel(u"for QOR dashboard"_s, brand);
    // Both lines share size and colour; only the name is bold.
    for (QLabel *line : {_name, _tagLine}) {
        QFont f = line->font();
        f.setPixelSize(20);
        f.setWeight(line == _name ? QFont::Bold : QFont::Normal);
        line->setFont(f);
        QPalette p = line->palette();
        p.setColor(QPalette::WindowText, onPrimary);
        line->setPalette(p);
        lines->addWidget(line);
    }
    brandRow->addLayout(lines);

    _indicator = new CrossFadeSwitcher(300, this);
    // The fixed square keeps the progress text from moving when the ring gives way to the check
    // mark.
    _indicator->setFixedSize(50, 50);
    _progress = centredText(14, this);
    QPalette progressPalette = _progress->palette();
    progressPalette.setColor(QPalette::WindowText, onPrimary);
    _progress->setPalette(progressPalette);

    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(brand, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(_indicator, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(_progress);
    column->addStretch(1);
    // The ring is there from the start, before any model has been found.
    showIndicator(true);
}

SplashScreen::~SplashScreen() = default;

// Swaps the ring for the check mark or back. _hasIndicator tells "nothing placed yet" apart from a
// real earlier state, so the first call always places something. Later calls with the same state
// return early; otherwise each model notification would start a new fade.
void SplashScreen::showIndicator(bool loading)
{
    if (_hasIndicator && loading == _showsProgress)
        return;
    _hasIndicator = true;
    _showsProgress = loading;
    const QColor onPrimary = currentTheme(this).colorScheme.onPrimary;
    if (loading) {
        auto ring = std::make_unique<ProgressRing>();
        ring->setStrokeWidth(2);
        ring->setColor(onPrimary);
        _indicator->switchTo(std::move(ring));
    } else {
        auto check = std::make_unique<QLabel>(materialGlyph(u"check"));
        check->setFont(materialIconFont(50));
        check->setAlignment(Qt::AlignCenter);
        QPalette p = check->palette();
        p.setColor(QPalette::WindowText, onPrimary);
        check->setPalette(p);
        _indicator->switchTo(std::move(check));
    }
}

bool SplashScreen::event(QEvent *event)
{
    if (isAttachEvent(event))
        refresh();
    return QWidget::event(event);
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    fillPrimary(this);
}

QString SplashScreen::progressText() const
{
    return _progress->text();
}

// Runs on each progress signal as well as from refresh(), so a new step changes just this line of
// text. With no model followed the line is empty.
void SplashScreen::showProgress()
{
    _progress->setText(_followed ? tr_(this, _followed->progress()) : QString());
}

void SplashScreen::refresh()
{
    auto *core = Scope::watch<QorCoreModel>(this, &SplashScreen::refresh);
    if (!core)
        return;
    // The page may find another model after it is moved in the tree. The old one is then
    // disconnected, so its progress no longer reaches this page, and the check keeps repeated
    // refreshes from connecting the same model twice.
    if (_followed != core) {
        if (_followed)
            disconnect(_followed, &QorCoreModel::progressChanged, this, nullptr);
        _followed = core;
        connect(core, &QorCoreModel::progressChanged, this, &SplashScreen::showProgress);
    }
    showProgress();
    hideKeyboard();
    // Loading shows the ring, anything else the check mark, even when the app is not ready and the
    // page stays.
    showIndicator(core->isLoading());
    // Each notification rebuilds the page; going twice would stack the landing page twice.
    if (!core->appIsReady() || _hasNavigated)
        return;
    // Set before anything else happens, since setActivePage() below may notify and bring control
    // back into refresh().
    _hasNavigated = true;
    const QString target = core->landingPage();
    core->setActivePage(target);
    // The move waits for the frame to end because refresh() can run inside this page's own event
    // handling, and the move takes the page off the stack. The target is captured by value, so a
    // later change of landing page does not alter it.
    afterFrame(this, [this, target] { goClearingStack(this, target); });
}

// ---------------------------------------------------------------------------------------------

WelcomeScreen::WelcomeScreen(QWidget *parent)
    : QWidget(parent)
{
    const AppTheme &theme = currentTheme(this);
    _appBar = new CoreAppBar(QString(), this);
    _header = new Header(QString(), theme.colorScheme.onPrimary, this);
    _subText = new SubText(QString(), theme.colorScheme.onPrimary, this);
    // The label stays empty here and is set in refresh(), once the page has its place in the tree.
    _continue
        = new AuthActionButton([this] { proceed(); }, QString(), theme.colorScheme.secondary, this);

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(_header);
    bodyColumn->addWidget(new AppIconWidget(0.3, body), 0, Qt::AlignHCenter);
    bodyColumn->addWidget(_subText);
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(_continue);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_appBar);
    _banner = new DataLoadErrorBanner(this);
    column->addWidget(_banner);
    column->addWidget(new AdaptiveRow(body, this), 1);
}

WelcomeScreen::~WelcomeScreen() = default;

bool WelcomeScreen::event(QEvent *event)
{
    if (isAttachEvent(event))
        refresh();
    return QWidget::event(event);
}

void WelcomeScreen::paintEvent(QPaintEvent *)
{
    fillPrimary(this);
}

// The banner is refreshed by hand, as showing this page sends it no ParentChange.
void WelcomeScreen::refresh()
{
    _banner->refresh();
    _appBar->setTitle(tr_(this, u"core_home.appbar"_s));
    _header->setText(tr_(this, u"welcome_header"_s));
    // setText() replaces the markup that the SubText constructor built, so the div and the
    // escaping are repeated here; without them the line height would be lost.
    _subText->setText(u"<div style=\"line-height:150%\">%1</div>"_s.arg(
        tr_(this, u"welcome_sub_text"_s).toHtmlEscaped()));
    _continue->setLabel(tr_(this, u"welcome_continue"_s));
}

// A signed-in user with a default location goes to /home. An empty location id, or no session at
// all, leads to /chooseLocation.
void WelcomeScreen::proceed()
{
    const auto *session = Scope::find<AuthModel>(this);
    const bool hasDefault = session && !session->defaultLocationId().isEmpty();
    goClearingStack(this, hasDefault ? u"/home"_s : u"/chooseLocation"_s);
}

// ---------------------------------------------------------------------------------------------

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
{
    const AppTheme &theme = currentTheme(this);
    _appBar = new CoreAppBar(QString(), this);
    _header = new Header(QString(), theme.colorScheme.onSurface, this);
    _subText = new SubText(QString(), theme.colorScheme.onSurfaceVariant, this);
    // Both texts are empty, so the view starts without an error; it keeps its room in the column,
    // and the logout button does not jump when an error appears.
    _error = new ErrorMessageView(QString(), QString(), this);
    _logout = new QPushButton(this);
    _logout->setFixedHeight(48);
    _logout->setIcon(materialIcon(u"logout", theme.colorScheme.primary));
    _logout->setCursor(Qt::PointingHandCursor);
    connect(_logout, &QPushButton::clicked, this, &HomeScreen::logOut);

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(_header);
    bodyColumn->addWidget(new AppIconWidget(0.3, body), 0, Qt::AlignHCenter);
    bodyColumn->addWidget(_subText);
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(_error);
    bodyColumn->addWidget(_logout);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_appBar);
    _banner = new DataLoadErrorBanner(this);
    column->addWidget(_banner);
    column->addWidget(new AdaptiveRow(body, this), 1);
}

HomeScreen::~HomeScreen() = default;

bool HomeScreen::event(QEvent *event)
{
    if (isAttachEvent(event))
        refresh();
    return QWidget::event(event);
}

void HomeScreen::refresh()
{
    _banner->refresh();
    _appBar->setTitle(tr_(this, u"core_home.appbar"_s));
    _header->setText(tr_(this, u"core_home.header"_s));
    _subText->setText(u"<div style=\"line-height:150%\">%1</div>"_s.arg(
        tr_(this, u"core_home.sub_text"_s).toHtmlEscaped()));
    _logout->setText(tr_(this, u"core_home.logout"_s));
}

// A second click while a logout is still pending is dropped. The flag is cleared again at the end
// of runLogout(). The old error goes first, so that a message seen afterwards belongs to this
// attempt.
void HomeScreen::logOut()
{
    if (_isLoggingOut)
        return;
    _isLoggingOut = true;
    _error->setError(QString(), QString());
    detach(runLogout());
}

QCoro::Task<> HomeScreen::runLogout()
{
    // The page can be destroyed while the logout is awaited, and `this` would then dangle. After
    // the wait, members are reached only through this guarded pointer. The session is looked up
    // before the wait for the same reason.
    QPointer<HomeScreen> self = this;
    QPointer<AuthModel> session = Scope::find<AuthModel>(this);
    QString failure;
    try {
        if (session)
            co_await session->logout();
    } catch (...) {
        // The local session is reset even then; the user should know the server may still
        // hold it.
        failure = describe(std::current_exception());
        qCWarning(lcCore) << "signing out on the server failed:" << failure;
    }
    // With the page gone there is no flag to clear and no place for a message; the log line above
    // has been written already.
    if (!self)
        co_return;
    self->_isLoggingOut = false;
    // An empty failure means that the logout returned normally or that there was no session.
    // Neither shows an error, and this method does not navigate.
    if (!failure.isEmpty())
        self->_error->setError(u"error.logout_failed"_s, u"error.logout_failed.description"_s);
}

// ---------------------------------------------------------------------------------------------

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent)
{
    // The gap at the bottom starts at zero height and gets its real one from bottomGap(), on a
    // resize or a refresh.
    _appBar = new CoreAppBar(QString(), this);
    _gap = new QWidget(this);
    _gap->setFixedHeight(0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_appBar);
    column->addWidget(new QorLanguageSettings(this), 1);
    column->addWidget(_gap);
}

SettingsScreen::~SettingsScreen() = default;

bool SettingsScreen::event(QEvent *event)
{
    if (isAttachEvent(event))
        refresh();
    return QWidget::event(event);
}

void SettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The screen size class can change with the size, so the gap is worked out again: going from
    // large to extraLarge takes it from 10 to 100 pixels.
    _gap->setFixedHeight(bottomGap());
}

int SettingsScreen::bottomGap() const
{
    switch (CoreHelpers::getScreenSize(this)) {
    case ScreenSize::large:
        return 10;
    case ScreenSize::extraLarge:
        return 100;
    default:
        return 0;
    }
}

void SettingsScreen::refresh()
{
    _appBar->setTitle(tr_(this, u"settings_appbar_title"_s));
    _gap->setFixedHeight(bottomGap());
}

// ---------------------------------------------------------------------------------------------

ChooseLocationScreen::ChooseLocationScreen(QWidget *parent)
    : QWidget(parent)
{
    // No content is built yet: which of the two forms is needed depends on the session, which
    // refresh() looks up once the page is attached.
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
}

ChooseLocationScreen::~ChooseLocationScreen() = default;

bool ChooseLocationScreen::event(QEvent *event)
{
    if (isAttachEvent(event))
        refresh();
    return QWidget::event(event);
}

// Fills the page with one of two contents: the location form with its submit button, or the
// no-access text with an error view and a logout button. Texts are translated while building, so
// the page must already be in the tree. refresh() removes the old content before it calls this.
void ChooseLocationScreen::build(bool withLocations)
{
    if (_content) {
        _column->removeWidget(_content);
        _content->deleteLater();
    }
    _content = new QWidget(this);
    _showsLocations = withLocations;
    _isBuilt = true;
    const AppTheme &theme = currentTheme(this);
    auto *column = new QVBoxLayout(_content);
    if (withLocations) {
        column->addWidget(new Header(
            tr_(this, u"choose_location_title"_s), theme.colorScheme.onSurface, _content));
        column->addWidget(new SubText(tr_(this, u"choose_location_sub_title"_s),
            theme.colorScheme.onSurfaceVariant, _content));
        column->addWidget(new QorLocationSettings(_content), 1);
        _submit = new AuthActionButton([this] { submit(); },
            tr_(this, u"choose_location_submit_button"_s), theme.colorScheme.primary, _content);
        column->addWidget(_submit);
    } else {
        column->addStretch(1);
        QLabel *noAccess = centredText(16, _content);
        noAccess->setText(tr_(this, u"error.no_access_to_any_location"_s));
        column->addWidget(noAccess);
        _error = new ErrorMessageView(QString(), QString(), _content);
        column->addWidget(_error);
        auto *logout = outlinedButton(_content);
        logout->setText(tr_(this, u"logout"_s));
        connect(logout, &QPushButton::clicked, this, [this] {
            // The same flag as in runLogout(): one logout at a time.
            if (_isLoggingOut)
                return;
            _isLoggingOut = true;
            detach(runLogout());
        });
        column->addWidget(logout, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    // refresh() relies on this row being the only item of _column when it takes item 0 away.
    _column->addWidget(new AdaptiveRow(_content, this));
}

// Rebuilds only when the kind of content changes, so the form survives other notifications. Going
// from two locations to three just updates the submit button; going from one to none swaps the
// form for the no-access text. Without a session the page also shows no access.
void ChooseLocationScreen::refresh()
{
    auto *session = Scope::watch<AuthModel>(this, &ChooseLocationScreen::refresh);
    const bool withLocations = session && !session->locations().isEmpty();
    if (!_isBuilt || withLocations != _showsLocations) {
        if (_content) {
            // The row holding the old content goes with it.
            QWidget *row = _column->count() ? _column->itemAt(0)->widget() : nullptr;
            if (row) {
                _column->removeWidget(row);
                // Deleted later rather than at once, because the notification that led here may
                // have started in a widget inside this row.
                row->deleteLater();
            }
            _content = nullptr;
        }
        build(withLocations);
    }
    // Submitting needs a chosen default location, so the button follows each change of the
    // session.
    if (_submit)
        _submit->setEnabled(session && !session->defaultLocationId().isEmpty());
}

AuthActionButton *ChooseLocationScreen::submitButton() const
{
    // The cast holds because build() assigns nothing but an AuthActionButton to _submit.
    return static_cast<AuthActionButton *>(_submit.data());
}

// Checks the location again itself and does not lean on the button's state alone. The load is
// started first, while the model can still be found from this page; then "/" replaces the stack.
void ChooseLocationScreen::submit()
{
    const auto *session = Scope::find<AuthModel>(this);
    if (!session || session->defaultLocationId().isEmpty())
        return;
    if (auto *core = Scope::find<QorCoreModel>(this))
        detach(core->loadApp());
    goClearingStack(this, u"/"_s);
}

QCoro::Task<> ChooseLocationScreen::runLogout()
{
    QPointer<ChooseLocationScreen> self = this;
    QPointer<AuthModel> session = Scope::find<AuthModel>(this);
    // A flag is enough here, as the failure's text goes only to the log.
    bool failed = false;
    try {
        if (session)
            co_await session->logout();
    } catch (...) {
        failed = true;
        qCWarning(lcCore) << "signing out on the server failed:"
                          << describe(std::current_exception());
    }
    if (!self)
        co_return;
    self->_isLoggingOut = false;
    // The session may have gained locations during the wait, and the form that then replaces this
    // content has no error view. Hence the extra check on _error.
    if (failed && self->_error)
        self->_error->setError(u"error.logout_failed"_s, u"error.logout_failed.description"_s);
}

// ---------------------------------------------------------------------------------------------

NoInternetScreen::NoInternetScreen(QWidget *parent)
    : QWidget(parent)
{
    hideKeyboard();
    _text = centredText(16, this);
    _retry = outlinedButton(this);
    connect(_retry, &QPushButton::clicked, this, &NoInternetScreen::retry);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(_text);
    column->addSpacing(16);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Focus is cleared after the frame, since during construction the page is not yet in place.
    // Only a focused widget inside this page is touched; focus elsewhere stays.
    afterFrame(this, [this] {
        if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
    });
}

NoInternetScreen::~NoInternetScreen() = default;

bool NoInternetScreen::event(QEvent *event)
{
    if (isAttachEvent(event))
        refresh();
    return QWidget::event(event);
}

void NoInternetScreen::refresh()
{
    _text->setText(tr_(this, u"error.no_internet_warning"_s));
    _retry->setText(tr_(this, u"error.no_internet_warning.retry"_s));
}

// Starts loading anew before leaving, then goes back to "/", so the outcome of the load decides
// what comes next.
void NoInternetScreen::retry()
{
    if (auto *core = Scope::find<QorCoreModel>(this))
        detach(core->loadApp());
    goClearingStack(this, u"/"_s);
}

// ---------------------------------------------------------------------------------------------

NotFoundPage::NotFoundPage(const QString &routeName, QWidget *parent)
    : QWidget(parent)
{
    _appBar = new CoreAppBar(QString(), this);
    _text = centredText(25, this);
    // The route name is fixed at construction, so this text is set once; only the title is
    // translated, when the page is attached.
    _text->setText(
        u"We are sorry, you asked for \"%1\" and we can not deliver..."_s.arg(routeName));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_appBar);
    column->addStretch(1);
    column->addWidget(_text);
    column->addStretch(1);
}

NotFoundPage::~NotFoundPage() = default;

bool NotFoundPage::event(QEvent *event)
{
    if (isAttachEvent(event))
        _appBar->setTitle(tr_(this, u"404_appbar_title"_s));
    return QWidget::event(event);
}

QString NotFoundPage::text() const
{
    return _text->text();
}
