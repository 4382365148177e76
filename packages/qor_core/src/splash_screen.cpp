/*
 * Shows the brand, a progress line and an indicator while the application starts, then moves on to
 * the landing page. refresh() follows the QorCoreModel: changes of the model run all of it, while
 * progressChanged only updates the text through showProgress(). Once the model is ready, refresh()
 * sets the active page and schedules a single navigation that clears the stack.
 */
#include <qor_core/splash_screen.h>

#include <qor_core/app_icon_widget.h>
#include <qor_core/qor_core_model.h>

#include "page_support_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/post_frame.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { refresh(); });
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
    // Shows the ring at once, so the page has an indicator even before a model is found.
    showIndicator(true);
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::showIndicator(bool loading)
{
    // Skips equal requests, so repeated notifications do not replace the ring and start the fade
    // again. _hasIndicator lets the first call through whatever _showsProgress holds.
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

void SplashScreen::paintEvent(QPaintEvent *)
{
    fillPrimary(this);
}

QString SplashScreen::progressText() const
{
    return _progress->text();
}

void SplashScreen::showProgress()
{
    // The model gives a translation key, not finished text, so the lookup happens here.
    _progress->setText(_followed ? tr_(this, _followed->progress()) : QString());
}

void SplashScreen::refresh()
{
    auto *core = Scope::watch<QorCoreModel>(this, &SplashScreen::refresh);
    if (!core)
        return;
    // Connects once for each model followed. Without this check every refresh would add another
    // connection, and one progress change would run showProgress() several times.
    if (_followed != core) {
        if (_followed)
            disconnect(_followed, &QorCoreModel::progressChanged, this, nullptr);
        _followed = core;
        connect(core, &QorCoreModel::progressChanged, this, &SplashScreen::showProgress);
    }
    showProgress();
    hideKeyboard();
    showIndicator(core->isLoading());
    // Each notification rebuilds the page; going twice would stack the landing page twice.
    if (!core->appIsReady() || _hasNavigated)
        return;
    // Set before setActivePage(), so a refresh caused by that call would stop at the check above.
    _hasNavigated = true;
    const QString target = core->landingPage();
    core->setActivePage(target);
    // Waits for the frame because clearing the stack takes away this page, which is still running
    // its own refresh(). The target is captured by value for that later call.
    afterFrame(this, [this, target] { goClearingStack(this, target); });
}
