#pragma once

#include "import/value_mapping.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class SearchableDropdown;
class ValueCandidatesModel;

/// The choice of an entity for one raw value: a searchable drop-down over the field's shared
/// candidates. Choosing one selects it in the MappedValuesController published above.
class ValueMapperSelector final : public QWidget
{
    Q_OBJECT
public:
    /// `candidates` is not owned and must outlive the selector.
    ValueMapperSelector(
        ValueMapping valueMapping, ValueCandidatesModel *candidates, QWidget *parent = nullptr);
    ~ValueMapperSelector() override;
    Q_DISABLE_COPY_MOVE(ValueMapperSelector)

    /// Shows another state of the same raw value in place.
    void setValueMapping(const ValueMapping &valueMapping);
    [[nodiscard]] const ValueMapping &valueMapping() const { return _valueMapping; }

    /// Opens the list with an empty search.
    void openList();
    /// Chooses the candidate of that row, as a click in the list does.
    void choose(int candidateRow);

    [[nodiscard]] SearchableDropdown *dropdown() const { return _dropdown; }

    /// What the closed field says while nothing is chosen.
    [[nodiscard]] static QString hintFor(const ValueMapping &valueMapping);
    /// The search line's hint, naming the field and the raw value.
    [[nodiscard]] static QString searchHintFor(const ValueMapping &valueMapping);

private:
    void refresh();

    ValueMapping _valueMapping;
    QPointer<ValueCandidatesModel> _candidates;
    SearchableDropdown *_dropdown = nullptr;
};
