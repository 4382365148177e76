#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/base_address.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class HeaderField;
class QVBoxLayout;

namespace qor_editors {
class EditorButton;
class QorEditorModel;
} // namespace qor_editors

namespace qor_transaction_relations {

class QorRelationDetail;
class RelationsModel;

/// A list of base addresses, each shown in a relation chooser of its own. What is chosen in an
/// entry stays in its chooser; the button appends a placeholder address to the editor's list.
class DetailAddresses final : public QWidget
{
    Q_OBJECT
public:
    DetailAddresses(EditorElements element, int columnCount, QWidget *parent = nullptr);
    ~DetailAddresses() override;
    Q_DISABLE_COPY_MOVE(DetailAddresses)

    void refresh();

    [[nodiscard]] HeaderField *header() const { return _header; }
    [[nodiscard]] HeaderField *description() const { return _description; }
    /// The relation detail of each entry, in list order.
    [[nodiscard]] QList<QorRelationDetail *> entries() const;
    [[nodiscard]] qor_editors::EditorButton *addButton() const { return _addButton; }

private:
    void build();
    void addBaseAddress();
    [[nodiscard]] QWidget *buildEntry(const BaseAddress &address);

    const EditorElements _element;
    const int _columnCount;
    QPointer<qor_editors::QorEditorModel> _notifier;
    HeaderField *_header = nullptr;
    HeaderField *_description = nullptr;
    QVBoxLayout *_entriesLayout = nullptr;
    QList<QWidget *> _entries;
    // The addresses the entries were made for; an unchanged list keeps the entries and what was
    // chosen in them.
    QList<BaseAddress> _shownAddresses;
    qor_editors::EditorButton *_addButton = nullptr;
};

} // namespace qor_transaction_relations
