#pragma once

#include <general_entities/data_value.h>

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CrossFadeSwitcher;
class CustomExpansionController;
class CustomExpansionField;
class LanguageModel;
class QFrame;
class QLabel;
class QListView;
class QToolButton;
class QVBoxLayout;
class TextEditingController;
class TextFieldWidget;

namespace qor_editors {
class DataValueChoicesModel;
class DataValueFilterModel;
class QorEditorModel;
class QorEditorElement;
} // namespace qor_editors

namespace qor_transaction_relations {

class RelationsModel;

/// The relation chooser's list: one painted tile per choice over one list model and a filter
/// proxy, so thousands of relations and a new search text cost a filter pass, not new rows.
/// The selected choice (by identifier) is shown in the highlight colour; a tap hands the
/// choice to the select callback.
class DataValueListView final : public QWidget
{
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const DataValue &)>;

    explicit DataValueListView(QWidget *parent = nullptr);
    ~DataValueListView() override;
    Q_DISABLE_COPY_MOVE(DataValueListView)

    /// Rows are made again only when the choices are other objects than before.
    void setChoices(const QList<DataValue> &choices);
    void setSearchText(const QString &text);
    void setSelected(const DataValue &selected);
    void setOnSelect(SelectCallback onSelect) { _onSelect = std::move(onSelect); }

    [[nodiscard]] QListView *listView() const { return _list; }
    [[nodiscard]] qor_editors::DataValueChoicesModel *choicesModel() const { return _choices; }
    [[nodiscard]] qor_editors::DataValueFilterModel *filterModel() const { return _filter; }
    /// The choices that pass the search text, in list order.
    [[nodiscard]] QList<DataValue> shownChoices() const;
    /// Taps the shown row as a person would; false when there is no such row.
    bool selectShownRow(int row);

private:
    QListView *_list = nullptr;
    qor_editors::DataValueChoicesModel *_choices = nullptr;
    qor_editors::DataValueFilterModel *_filter = nullptr;
    SelectCallback _onSelect;
};

/// A titled column of choices with an optional icon button that selects the empty value.
class DataValueColumn final : public QWidget
{
    Q_OBJECT
public:
    explicit DataValueColumn(QWidget *parent = nullptr);
    ~DataValueColumn() override;
    Q_DISABLE_COPY_MOVE(DataValueColumn)

    /// Takes everything the column shows, in place: the list keeps its rows and scroll
    /// position while the choices stay the same objects.
    void setData(const QString &title, const DataValue &selected, const QList<DataValue> &values,
        const QString &searchText, DataValueListView::SelectCallback onSelect,
        const QString &iconName, bool showIcon);

    [[nodiscard]] QLabel *title() const { return _title; }
    [[nodiscard]] QToolButton *iconButton() const { return _icon; }
    [[nodiscard]] QString iconName() const { return _iconName; }
    [[nodiscard]] DataValueListView *list() const { return _list; }

private:
    QLabel *_title = nullptr;
    QToolButton *_icon = nullptr;
    QString _iconName;
    DataValueListView *_list = nullptr;
    DataValueListView::SelectCallback _onSelect;
};

/// The title of an address and, while it may be removed, a delete icon.
class HeaderRow final : public QWidget
{
    Q_OBJECT
public:
    HeaderRow(const QString &titleKey, bool isAlternative, QWidget *parent = nullptr);
    ~HeaderRow() override;
    Q_DISABLE_COPY_MOVE(HeaderRow)

    void refresh();
    [[nodiscard]] QLabel *title() const { return _title; }
    [[nodiscard]] QToolButton *deleteButton() const { return _delete; }

private:
    QString _titleKey;
    bool _isAlternative;
    QLabel *_title = nullptr;
    QToolButton *_delete = nullptr;
};

/// The search field of an address, bound to the search text both addresses share; plain text
/// once the address is complete or may not be changed.
class SelectionRow final : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionRow(bool isAlternative, QWidget *parent = nullptr);
    ~SelectionRow() override;
    Q_DISABLE_COPY_MOVE(SelectionRow)

    void refresh();
    [[nodiscard]] TextFieldWidget *field() const { return _field; }

private:
    bool _isAlternative;
    TextFieldWidget *_field = nullptr;
};

/// The two-step chooser of one address: its companies, then the chosen company's locations.
class CompanyLocation final : public QWidget
{
    Q_OBJECT
public:
    CompanyLocation(bool isAlternative, const QString &titleKey, int durationMs = 300,
        QWidget *parent = nullptr);
    ~CompanyLocation() override;
    Q_DISABLE_COPY_MOVE(CompanyLocation)

    void refresh();
    [[nodiscard]] CustomExpansionField *field() const { return _field; }
    [[nodiscard]] HeaderRow *header() const { return _header; }
    [[nodiscard]] SelectionRow *selection() const { return _selection; }
    /// The lists, made here when the chooser has not folded out yet.
    [[nodiscard]] DataValueColumn *companyColumn();
    [[nodiscard]] DataValueColumn *locationColumn();

private:
    void buildLists();
    void refreshLists();

    bool _isAlternative;
    QString _titleKey;
    int _durationMs;
    QPointer<CustomExpansionController> _expansion;
    CustomExpansionField *_field = nullptr;
    QWidget *_body = nullptr;
    HeaderRow *_header = nullptr;
    SelectionRow *_selection = nullptr;
    DataValueColumn *_companies = nullptr;
    DataValueColumn *_locations = nullptr;
};

/// The details form of an address: an editor over the relations model's input fields, made
/// anew at each opening; each change goes back to the relations model, which stores it once
/// the user leaves the form.
class CreateRelation final : public QWidget
{
    Q_OBJECT
public:
    explicit CreateRelation(bool isAlternative, QWidget *parent = nullptr);
    ~CreateRelation() override;
    Q_DISABLE_COPY_MOVE(CreateRelation)

    [[nodiscard]] qor_editors::QorEditorModel *editorModel() const { return _editorModel; }
    [[nodiscard]] qor_editors::QorEditorElement *element() const { return _element; }
    /// Why what the form holds is not stored yet (the service refused it, or it has no name);
    /// hidden while there is nothing to say.
    [[nodiscard]] QLabel *problem() const { return _problem; }

private:
    void build();
    [[nodiscard]] std::shared_ptr<TextEditingController> fieldController(EditFields field);
    void followFocus(QWidget *now);
    void showProblem();

    bool _isAlternative;
    bool _holding = false;
    bool _editable = false;
    QPointer<RelationsModel> _relations;
    std::vector<std::weak_ptr<TextEditingController>> _watched;
    qor_editors::QorEditorModel *_editorModel = nullptr;
    qor_editors::QorEditorElement *_element = nullptr;
    QLabel *_problem = nullptr;
};

/// One address: its chooser and, for the alternative address, the collapsible details form.
class EditRelation final : public QWidget
{
    Q_OBJECT
public:
    EditRelation(bool isAlternative, const QString &titleKey, QWidget *parent = nullptr);
    ~EditRelation() override;
    Q_DISABLE_COPY_MOVE(EditRelation)

    void refresh();
    [[nodiscard]] CompanyLocation *companyLocation() const { return _companyLocation; }
    [[nodiscard]] CustomExpansionField *detailsField() const { return _details; }
    [[nodiscard]] QLabel *detailsTitle() const { return _detailsTitle; }
    /// The details form while it is open, else nullptr.
    [[nodiscard]] CreateRelation *createRelation() const { return _form; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followDetails();

    bool _isAlternative;
    QString _titleKey;
    bool _built = false;
    CompanyLocation *_companyLocation = nullptr;
    CustomExpansionField *_details = nullptr;
    QLabel *_detailsTitle = nullptr;
    QWidget *_detailsBody = nullptr;
    QPointer<CreateRelation> _form;
    int _appliedEditorState = -1;
};

/// The framed block of the alternative address, shown while the model has one to show.
class EditRelationNested final : public QWidget
{
    Q_OBJECT
public:
    explicit EditRelationNested(
        const QString &titleKey, int durationMs = 300, QWidget *parent = nullptr);
    ~EditRelationNested() override;
    Q_DISABLE_COPY_MOVE(EditRelationNested)

    void refresh();
    /// The alternative block while it is shown, else nullptr.
    [[nodiscard]] EditRelation *alternative() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString _titleKey;
    CrossFadeSwitcher *_switcher = nullptr;
    QPointer<EditRelation> _alternative;
    int _shown = -1;
};

/// The main address and, under it, the alternative one, of the RelationsModel published above.
class QorRelationDetail final : public QWidget
{
    Q_OBJECT
public:
    QorRelationDetail(const QString &titleKey, const QString &alternativeTitleKey, int spacing = 0,
        QWidget *parent = nullptr);
    ~QorRelationDetail() override;
    Q_DISABLE_COPY_MOVE(QorRelationDetail)

    [[nodiscard]] EditRelation *main() const { return _main; }
    [[nodiscard]] EditRelationNested *nested() const { return _nested; }

private:
    EditRelation *_main = nullptr;
    EditRelationNested *_nested = nullptr;
};

} // namespace qor_transaction_relations
