#include <qor_editors/detail_status.h>

#include "editor_model_watch_p.h"
#include "summary_support_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_status_progress/color_map.h>
#include <qor_status_progress/qor_transaction_status.h>
#include <qor_themes/app_theme.h>
#include <view_framework/keyed_slot.h>
#include <view_framework/scope.h>

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace summary_detail;

DetailStatus::DetailStatus(const QString &keyPrefix, EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _keyPrefix(keyPrefix)
    , _element(element)
{
    Scope::onPlaced(this, [this] {
        if (!_model)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The track has a fixed height; spare room belongs to the elements around it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    refresh();
}

DetailStatus::~DetailStatus() = default;

QorTransactionStatus *DetailStatus::statusView() const
{
    if (!_card || _card->isHidden() || !_slot)
        return nullptr;
    return qobject_cast<QorTransactionStatus *>(_slot->child());
}

void DetailStatus::refresh()
{
    if (!watchEditorModel(this, _model))
        return;

    // The status is the stored transaction's as the host has it now: the status field's text
    // controller is a copy made when the editor's values were built, which a change of state
    // (an action, a save, a reload) leaves behind. A host without a current value (no stored
    // transaction) still has its controller read.
    QString status = _model->getCurrentFieldValue
        ? _model->getCurrentFieldValue(_element, EditFields::status)
        : QString();
    if (status.isEmpty())
        status = _model->getFieldTextController(_element, EditFields::status)->text();
    if (status == frozenStatus) {
        if (_card)
            _card->hide();
        return;
    }

    if (!_card) {
        // The track reads the status it was made for; a new status makes a new track.
        _slot = new KeyedSlot([this](const QVariant &key) -> std::unique_ptr<QWidget> {
            QPointer<QWidget> from(this);
            auto translator = [from](const QString &labelKey) -> QString {
                return from ? translateCapitalised(from, labelKey) : labelKey;
            };
            return std::make_unique<QorTransactionStatus>(key.toString(),
                currentTheme(this).textTheme.titleMedium, translator, statusColorMap(),
                u"status."_s + _keyPrefix);
        });
        _card = new EditorCard({_slot}, nullptr, false, QString(), this);
        layout()->addWidget(_card);
    }
    _card->setTitle(
        translateCapitalised(this, u"editor_element."_s + _keyPrefix + u"detail_status"_s));
    _slot->setKey(status);
    _card->show();
}

} // namespace qor_editors
