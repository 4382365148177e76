/*
 * Shows a title in one centred label, which is also where title() reads it back from; no separate
 * copy is kept.
 */
#include "routes/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent)
    : QWidget(parent)
    , _title(new QLabel(title, this))
{
    _title->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_title);
}

QString PlaceholderPage::title() const
{
    return _title->text();
}

} // namespace orvane
