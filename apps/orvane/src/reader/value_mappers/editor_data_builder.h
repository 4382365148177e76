#pragma once

#include "import/value_mapping.h"

#include <general_entities/data_value.h>
#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>
#include <qor_editors/editor_value.h>

#include <QList>
#include <QString>

#include <functional>
#include <map>

class AppDataModelInterface;

/// The inline editor's host for one raw value that the user enters as a new entity: which
/// editor element and fields the value's field gets (a relation with a location for sender and
/// receiver, an item for content), the text fields and their choices, and the storing of what
/// was entered in the application's data.
///
/// It remembers the entity it stored in the form the field's candidates have (a relation's new
/// location, an item's core item), so saving the row selects what was created. It notifies when
/// a store has ended, well or badly.
class EditorDataBuilder final : public ChangeNotifier
{
    Q_OBJECT
public:
    using TextControllers = std::map<EditFields, qor_editors::TextControllerHandle>;

    EditorDataBuilder(std::function<AppDataModelInterface *()> getAppData,
        ValueMapping valueMapping, TextControllers controllers = {}, QObject *parent = nullptr);
    ~EditorDataBuilder() override;
    Q_DISABLE_COPY_MOVE(EditorDataBuilder)

    /// The editor element of the value's field: addRelation for sender and receiver, addItem
    /// for content, none for any other field.
    [[nodiscard]] QList<EditorElements> elements() const;
    /// The fields of that element, in the order shown.
    [[nodiscard]] QList<EditFields> getFields() const;

    /// The field's text controller for the two entity elements, made with the raw value as its
    /// text on the first request and the same one afterwards; nothing for any other element.
    [[nodiscard]] qor_editors::EditorValue getData(EditorElements element, EditFields field);
    /// Every relation of the application data for addRelation, every core item for addItem,
    /// each as a selected choice; none for any other element.
    [[nodiscard]] QList<DataValue> getDataValues(EditorElements element, EditFields field) const;
    /// A choice of the relation or core item field puts its display value into that field's
    /// text (making the controller when the editor has not asked for it yet); anything else
    /// changes nothing.
    void setData(EditorElements element, EditFields field, const qor_editors::EditorValue &value);
    /// Stores what was typed: a new relation with one location through the data model (which
    /// saves it on the server first), or a new local item of the named core item.
    void storeElementToMap(EditorElements element);

    /// The stored entity as the field's candidates name it; empty until a store has ended
    /// well, and empty when what was typed names no entity (an item of no known core item).
    [[nodiscard]] DataValue createdEntity() const { return _createdEntity; }
    /// A relation is on its way to the server.
    [[nodiscard]] bool isStoring() const { return _isStoring; }
    /// Why the last store failed, in words for the user; empty after a good one.
    [[nodiscard]] const QString &storeError() const { return _storeError; }

    [[nodiscard]] const ValueMapping &valueMapping() const { return _valueMapping; }

private:
    [[nodiscard]] qor_editors::TextControllerHandle controllerFor(EditFields field);
    [[nodiscard]] QString textOf(EditFields field) const;
    [[nodiscard]] bool isEntityElement(EditorElements element) const;
    void storeRelation();
    void storeItem();
    void relationStored(const QString &companyName, const QString &locationName);
    void relationFailed(const QString &message);

    std::function<AppDataModelInterface *()> _getAppData;
    ValueMapping _valueMapping;
    TextControllers _controllers;
    DataValue _createdEntity = DataValue::empty();
    bool _isStoring = false;
    QString _storeError;
    // Counts stores, so a relation saved after a later store began does not overwrite it.
    quint64 _storeGeneration = 0;
};
