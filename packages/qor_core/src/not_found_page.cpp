/*
 * Shows which requested route could not be delivered: the sentence is fixed English and built at
 * once from the route name, while the app bar's title is translated and so waits until the page is
 * placed.
 */
#include <qor_core/not_found_page.h>

#include <qor_core/core_app_bar.h>

#include "page_support_p.h"

#include <view_framework/scope.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

NotFoundPage::NotFoundPage(const QString &routeName, QWidget *parent)
    : QWidget(parent)
{
    _appBar = new CoreAppBar(QString(), this);
    Scope::onPlaced(this, [this] { _appBar->setTitle(tr_(this, u"404_appbar_title"_s)); });
    _text = centredText(25, this);
    // For "/foo" the label reads: We are sorry, you asked for "/foo" and we can not deliver...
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

QString NotFoundPage::text() const
{
    return _text->text();
}
