/*
 * Shows a centred notice with a button under it and leads back into start-up. The constructor
 * leaves both without words; refresh() fills in the translations once the screen is placed. A
 * click runs retry(), which restarts the decision and replaces the page stack with "/".
 */
#include <qor_core/no_internet_screen.h>

#include <qor_core/qor_core_model.h>

#include "page_support_p.h"

#include <qor_core_support/detach.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

NoInternetScreen::NoInternetScreen(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { refresh(); });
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
    afterFrame(this, [this] {
        if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
    });
}

NoInternetScreen::~NoInternetScreen() = default;

void NoInternetScreen::refresh()
{
    _text->setText(tr_(this, u"error.no_internet_warning"_s));
    _retry->setText(tr_(this, u"error.no_internet_warning.retry"_s));
}

void NoInternetScreen::retry()
{
    // loadApp() runs up to its first wait before the call returns, so the model is already loading
    // when "/" opens. Without a model the screen still goes there.
    if (auto *core = Scope::find<QorCoreModel>(this))
        detach(core->loadApp());
    goClearingStack(this, u"/"_s);
}
