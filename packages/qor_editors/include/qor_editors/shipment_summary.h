#pragma once

#include <qor_constants/qor_constants.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace qor_editors {

class EditorCard;
class QorEditorModel;
namespace summary_detail {
class SummaryEntry;
}

/// The editor's main elements in one card, a compact row each; tapping a row focuses its element
/// in the editor. The active element's row is highlighted. Rows follow the model's
/// notifications in place.
class ShipmentSummary final : public QWidget
{
    Q_OBJECT
public:
    explicit ShipmentSummary(QWidget *parent = nullptr);
    ~ShipmentSummary() override;
    Q_DISABLE_COPY_MOVE(ShipmentSummary)

    void refresh();

    /// The elements listed, in the model's order, as taken when first built.
    [[nodiscard]] const QList<EditorElements> &elements() const { return _elements; }
    /// The tappable entry of the element at `index`.
    [[nodiscard]] QWidget *entry(qsizetype index) const;
    /// The colour the entry at `index` shows (or is animating to).
    [[nodiscard]] QColor entryColor(qsizetype index) const;
    [[nodiscard]] EditorCard *card() const { return _card; }

private:
    void build();
    void focus(EditorElements element);

    QPointer<QorEditorModel> _model;
    QList<EditorElements> _elements;
    QList<summary_detail::SummaryEntry *> _entries;
    EditorCard *_card = nullptr;
};

} // namespace qor_editors
