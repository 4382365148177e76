/*
 * Shows one element's transaction history as a collapsible card whose rows are made on demand.
 * Nothing is built until an editor model is found in the scope above the widget; the first refresh
 * that finds one builds the card, and later refreshes compare the model's entries with the copy in
 * _shown and rebuild only on a difference. Rows are made from _shown, so that copy has to be
 * replaced before the column is reset.
 */
#include <qor_logs/detail_activity_log.h>

#include <qor_logs/qor_transaction_log.h>

#include <qor_editors/builder/editor_element.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>
#include <view_framework/lazy_column.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qor_logs {

namespace {

ElidingLabel *elidedLabel(const QString &text, const TextStyle &style)
{
    auto *label = new ElidingLabel(text);
    label->setFont(style.font);
    if (style.color.isValid())
        label->setColor(style.color);
    label->setMaxLines(1);
    return label;
}

bool sameEntries(const QList<TransactionLog> &a, const QList<TransactionLog> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const TransactionLog &x, const TransactionLog &y) { return x.isSameObject(y); });
}

QWidget *makeActivityLog(const qor_editors::ElementViewArgs &args, QWidget *parent)
{
    return new DetailActivityLog(args.element, args.startCollapsed, parent);
}

} // namespace

void registerLogViews()
{
    qor_editors::registerElementView(u"DetailActivityLog"_s, &makeActivityLog);
}

int DetailActivityLog::bodyHeight(qsizetype entries)
{
    // One entry gives 150 and three give 450; four would need 600 and are held at 460, so from
    // there on the list is taller than its body. No entries give 0.
    return int(std::min<qsizetype>(entries * entryHeight, maxBodyHeight));
}

DetailActivityLog::DetailActivityLog(EditorElements element, bool startCollapsed, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _controller(new CustomExpansionController(!startCollapsed, this))
{
    // The constructor's own refresh finds no model when the parent chain does not reach one yet;
    // this second try covers a widget that is placed later, and the check skips it once a model is
    // held.
    Scope::onPlaced(this, [this] {
        if (!_model)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    refresh();
}

DetailActivityLog::~DetailActivityLog()
{
    // The field only borrows the controller; let it go before the controller does.
    delete _card;
    _card = nullptr;
}

QString DetailActivityLog::translate(const QString &key, bool capitalize) const
{
    if (const auto *language = Scope::find<LanguageModel>(this))
        return language->translate(
            key, TranslateArgs {.capitalize = capitalize, .params = TranslationParams {}});
    return key;
}

void DetailActivityLog::refresh()
{
    // _model is a QPointer, so it turns null when the model is destroyed, and the next refresh
    // searches again. While it is set, no further watch is requested.
    if (!_model)
        _model = Scope::watch<qor_editors::QorEditorModel>(this, &DetailActivityLog::refresh);
    if (!_model)
        return;

    if (!_built) {
        _built = true;
        const AppTheme &theme = currentTheme(this);
        ElidingLabel *label = elidedLabel(
            translate(u"editors.activity_log_header"_s, true), theme.textTheme.titleSmall);
        ElidingLabel *value = elidedLabel(
            translate(u"editors.activity_log_title"_s, true), theme.textTheme.displayMedium);
        // A long history makes only the entries near the view.
        _entries = new LazyColumn;
        _entries->setFrameShape(QFrame::NoFrame);
        // The entries sit on the card's surface.
        _entries->viewport()->setAutoFillBackground(false);
        _entries->setRowFactory(
            [this](int index, QWidget *parent) { return makeEntry(index, parent); });
        _field = new CustomExpansionField(
            _controller, label, value, nullptr, _entries, 300, 0, true, true, false);
        _card = new qor_editors::EditorCard(
            {_field}, nullptr, false, translate(u"editors.activity_log"_s, true), this);
        static_cast<QVBoxLayout *>(layout())->addWidget(_card);
        _shown = {};
        // This call is unconditional because an empty history equals the empty _shown: the
        // comparison below would skip it, and the body height would not be set.
        rebuildEntries();
        return;
    }
    const QList<TransactionLog> entries = _model->getFieldLogData(_element);
    if (!sameEntries(entries, _shown))
        rebuildEntries();
}

void DetailActivityLog::rebuildEntries()
{
    _shown = _model ? _model->getFieldLogData(_element) : QList<TransactionLog>();
    _entries->reset(int(_shown.size()));
    _field->setBodyHeight(bodyHeight(_shown.size()));
}

QWidget *DetailActivityLog::makeEntry(int index, QWidget *parent)
{
    if (index < 0 || index >= _shown.size())
        return nullptr;
    // The guarded pointer lets a translator that outlives this widget return the plain key instead
    // of calling into a destroyed object.
    QPointer<DetailActivityLog> self(this);
    const LogTranslate translateEntry = [self](const QString &key) -> QString {
        return self ? self->translate(key, false) : key;
    };
    // A single entry is both first and last, since index 0 equals size - 1. The flags go in as
    // first, last here, while LogPainter takes last, first.
    return new QorTransactionLog(
        _shown[index], index == 0, index == _shown.size() - 1, translateEntry, parent);
}

QList<QorTransactionLog *> DetailActivityLog::entryViews() const
{
    QList<QorTransactionLog *> views;
    if (!_entries)
        return views;
    for (const int index : _entries->madeRows()) {
        if (auto *view = qobject_cast<QorTransactionLog *>(_entries->rowWidget(index)))
            views << view;
    }
    return views;
}

} // namespace qor_logs
