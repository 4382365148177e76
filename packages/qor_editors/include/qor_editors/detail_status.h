#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class KeyedSlot;
class QorTransactionStatus;

namespace qor_editors {

class EditorCard;
class QorEditorModel;

/// The transaction's status track in an element card. A frozen transaction shows nothing. The
/// track is made anew whenever the status text changes and kept while it stays.
class DetailStatus final : public QWidget
{
    Q_OBJECT
public:
    /// The status word the card shows nothing for.
    static constexpr QStringView frozenStatus = u"frozen";

    DetailStatus(const QString &keyPrefix, EditorElements element, QWidget *parent = nullptr);
    ~DetailStatus() override;
    Q_DISABLE_COPY_MOVE(DetailStatus)

    void refresh();

    /// Null until a status other than "frozen" was shown.
    [[nodiscard]] EditorCard *card() const { return _card; }
    /// The track shown now; null when the card is not shown.
    [[nodiscard]] QorTransactionStatus *statusView() const;

private:
    const QString _keyPrefix;
    const EditorElements _element;
    QPointer<QorEditorModel> _model;
    EditorCard *_card = nullptr;
    KeyedSlot *_slot = nullptr;
};

} // namespace qor_editors
