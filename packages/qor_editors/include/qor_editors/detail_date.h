#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_core_support/date_time.h>

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <memory>

class CustomExpansionController;
class DetailBodyDate;
class ElidingLabel;
class HeaderField;
class QVBoxLayout;

namespace qor_editors {

class EditorInfoElement;
class QorEditorModel;

/// The element's date under the shipment-information header: shown as "dd-MM-yyyy", picked
/// from a calendar in the editor model's date pane, which keeps its open state across rebuilds.
/// Where the date differs from the version it is compared with, that day shows under it.
class DetailDate final : public QWidget
{
    Q_OBJECT
public:
    explicit DetailDate(EditorElements element, QWidget *parent = nullptr);
    ~DetailDate() override;
    Q_DISABLE_COPY_MOVE(DetailDate)

    /// Editor dates are calendar days and the date body works in instants: a day is handed over
    /// as its local noon, so no time zone's offset (or a transition at midnight) moves it.
    [[nodiscard]] static DateTime toBodyDate(const QDate &date);
    /// The local calendar day of an instant.
    [[nodiscard]] static QDate fromBodyDate(const DateTime &dateTime);

    void refresh();

    [[nodiscard]] HeaderField *header() const { return _header; }
    [[nodiscard]] DetailBodyDate *dateBody() const { return _dateBody; }
    [[nodiscard]] ElidingLabel *valueLabel() const { return _value; }
    /// The day of the version the date is compared with, shown where it differs.
    [[nodiscard]] EditorInfoElement *info() const { return _info; }

private:
    void build();
    void rebuildBody(std::shared_ptr<CustomExpansionController> controller);

    const EditorElements _element;
    QPointer<QorEditorModel> _model;
    std::shared_ptr<CustomExpansionController> _paneController;
    HeaderField *_header = nullptr;
    QVBoxLayout *_cardColumn = nullptr;
    DetailBodyDate *_dateBody = nullptr;
    ElidingLabel *_label = nullptr;
    ElidingLabel *_value = nullptr;
    EditorInfoElement *_info = nullptr;
};

} // namespace qor_editors
