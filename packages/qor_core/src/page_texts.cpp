/*
 * Supplies styled texts for the pages and the banner that reports a failed data load. The banner
 * follows QorCoreModel: refresh() watches the model and derives text, ring, button and visibility
 * from its error and retry state. A click calls retryDataLoad(), whose notice brings refresh()
 * round again. A change of parent also runs refresh(), since it may bring another model into
 * reach.
 */
#include <qor_core/page_texts.h>

#include <qor_core/qor_core_model.h>

#include "page_support_p.h"

#include <qor_themes/app_theme.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace core_detail;

namespace qor_core {

Header::Header(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    styleCentredText(this, 20, QFont::Bold, color);
}

SubText::SubText(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    styleCentredText(this, 16, QFont::Normal, color);
    setTextFormat(Qt::RichText);
    setLine(text);
}

// The text is escaped before it goes into the markup, so an ampersand or angle bracket is shown as
// typed.
void SubText::setLine(const QString &text)
{
    // QLabel has no line height of its own; rich text carries it.
    setText(u"<div style=\"line-height:150%\">%1</div>"_s.arg(text.toHtmlEscaped()));
}

} // namespace qor_core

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
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (auto *core = Scope::find<QorCoreModel>(this))
            core->retryDataLoad();
    });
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
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

void DataLoadErrorBanner::refresh()
{
    auto *core = Scope::watch<QorCoreModel>(this, &DataLoadErrorBanner::refresh);
    const QString error = core ? core->dataLoadError() : QString();
    // A retry may wait for the whole time limit: the banner stays and shows that it loads
    // until the answer, rather than vanishing as if the data had come.
    const bool retrying = core && core->isRetryingDataLoad();
    // Both values are translation keys, and the retry wins. After a failed load the error shows
    // with the button enabled; after a click the loading text shows with the ring and a disabled
    // button; after success both keys are empty and the banner hides.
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
    // Visibility is asked relative to the parent, so the text is reported even while the parent
    // itself is not on screen.
    return isVisibleTo(parentWidget()) ? _text->text() : QString();
}
