#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/transaction_log.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class CustomExpansionController;
class CustomExpansionField;
class LazyColumn;

namespace qor_editors {
class EditorCard;
class QorEditorModel;
} // namespace qor_editors

namespace qor_logs {

class QorTransactionLog;

/// The editor's history element: a card that folds open the transaction's log entries, which
/// it reads from the editor model above it. Made anew, it starts open or shut again as the
/// start-collapsed flag says.
class DetailActivityLog final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int entryHeight = 150;
    static constexpr int maxBodyHeight = 460;

    DetailActivityLog(EditorElements element, bool startCollapsed, QWidget *parent = nullptr);
    ~DetailActivityLog() override;
    Q_DISABLE_COPY_MOVE(DetailActivityLog)

    [[nodiscard]] static int bodyHeight(qsizetype entries);

    /// Reads the entries again; the list is rebuilt only when they changed.
    void refresh();

    [[nodiscard]] qor_editors::EditorCard *card() const { return _card; }
    [[nodiscard]] CustomExpansionField *field() const { return _field; }
    /// The entry views made now, in the list's order: only those near the view exist.
    [[nodiscard]] QList<QorTransactionLog *> entryViews() const;

private:
    void rebuildEntries();
    [[nodiscard]] QWidget *makeEntry(int index, QWidget *parent);
    [[nodiscard]] QString translate(const QString &key, bool capitalize) const;

    const EditorElements _element;
    QPointer<qor_editors::QorEditorModel> _model;
    CustomExpansionController *_controller = nullptr;
    qor_editors::EditorCard *_card = nullptr;
    CustomExpansionField *_field = nullptr;
    LazyColumn *_entries = nullptr;
    QList<TransactionLog> _shown;
    bool _built = false;
};

/// Lets the element builder make DetailActivityLog for the log element.
void registerLogViews();

} // namespace qor_logs
