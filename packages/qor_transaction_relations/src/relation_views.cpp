/*
 * Builds the widgets for choosing a company and location or typing in a new relation, for a main
 * and an alternative party. They share one RelationsModel found through the scope and send the
 * user's actions back to it as calls. EditRelation and EditRelationNested watch the model;
 * EditRelation passes refresh() down to CompanyLocation, and that to its header, selection row and
 * lists, while CreateRelation connects to the model itself. The model must be in scope before
 * construction, as CompanyLocation, CreateRelation and EditRelation stay empty when their
 * constructor finds none.
 */
#include <qor_transaction_relations/relation_views.h>

#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/detail/data_value/choices_model.h>
#include <qor_editors/editor.h>
#include <qor_editors/notifier.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

namespace {

constexpr int tileHeight = 44;

QString translated(const QWidget *from, const QString &key, bool capitalize = false)
{
    const LanguageModel *language = Scope::find<LanguageModel>(from);
    if (!language) {
        // Without a language model the key serves as the text: capitalised,
        // `relations.company_list` becomes `Relations.company_list`. An empty key is returned
        // unchanged.
        if (!capitalize || key.isEmpty())
            return key;
        return key.left(1).toUpper() + key.mid(1);
    }
    return language->translate(key, {.capitalize = capitalize});
}

void applyStyle(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    // Only the text colour changes; the other roles of the label's palette are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

QToolButton *makeIconButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One tile per choice: the display value, the selected choice on the highlight colour.
class RelationTileDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Identifier of the highlighted choice, empty for none. Setting it repaints nothing, so
    // setSelected() updates the viewport itself.
    QString selectedId;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const AppTheme &theme = currentTheme(qobject_cast<const QWidget *>(parent()));
        painter->save();
        // Compared by identifier because the view's own selection is switched off. The test for an
        // empty `selectedId` keeps a choice with an empty identifier from lighting up when nothing
        // is chosen.
        const bool selected = !selectedId.isEmpty()
            && index.data(qor_editors::DataValueChoicesModel::IdentifierRole).toString()
                == selectedId;
        if (selected)
            painter->fillRect(option.rect, theme.highlightColor);
        else if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, theme.colorScheme.surfaceVariant);
        const TextStyle &style = theme.textTheme.titleMedium;
        painter->setFont(style.font);
        painter->setPen(style.color);
        // Leaves 16 pixels free on each side: a tile 300 wide has 268 for text, and the elision
        // uses the same width.
        const QRect text = option.rect.adjusted(16, 0, -16, 0);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(style.font)
                .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The height must stay the same for every row, because the list is set to uniform item
        // sizes and does not measure each one.
        return {100, tileHeight};
    }
};

} // namespace

// --- DataValueListView ---

DataValueListView::DataValueListView(QWidget *parent)
    : QWidget(parent)
    , _list(new QListView(this))
    , _choices(new qor_editors::DataValueChoicesModel(this))
    , _filter(new qor_editors::DataValueFilterModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
    // The list shows the filter, and the filter reads `_choices`, so a row number of the list
    // means nothing to `_choices` until it has been mapped back.
    _filter->setChoicesModel(_choices);
    _list->setModel(_filter);
    _list->setItemDelegate(new RelationTileDelegate(_list));
    _list->setUniformItemSizes(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->viewport()->setAutoFillBackground(false);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // If the search leaves source rows 2 and 5, a click on the second tile is filter row 1 and
        // maps to source row 5. The choice is copied first, since the callback may lead to new
        // choices being set.
        const DataValue choice = _choices->choice(_filter->mapToSource(index).row());
        if (_onSelect)
            _onSelect(choice);
    });
}

DataValueListView::~DataValueListView() = default;

void DataValueListView::setChoices(const QList<DataValue> &choices)
{
    // The list returns to the top only when the model's setChoices() answers true, so a refresh
    // that answers false keeps the user's scroll position.
    if (_choices->setChoices(choices))
        _list->scrollToTop();
}

void DataValueListView::setSearchText(const QString &text)
{
    // Compared in lower case: while the filter holds `ber`, a search for `BER` does not filter
    // again.
    if (text.toLower() != _filter->searchText())
        _filter->setSearchText(text);
}

void DataValueListView::setSelected(const DataValue &selected)
{
    // The cast relies on the delegate set in the constructor; another kind of delegate there would
    // break it.
    auto *delegate = static_cast<RelationTileDelegate *>(_list->itemDelegate());
    if (delegate->selectedId == selected.identifier())
        return;
    delegate->selectedId = selected.identifier();
    _list->viewport()->update();
}

QList<DataValue> DataValueListView::shownChoices() const
{
    // Walks the filter's rows, so the result has the order and the extent of what the search lets
    // through.
    QList<DataValue> shown;
    for (int row = 0; row < _filter->rowCount(); ++row)
        shown << _choices->choice(_filter->mapToSource(_filter->index(row, 0)).row());
    return shown;
}

// Takes the same path as a mouse click by emitting the list's signal. With three rows shown, 0 to
// 2 are accepted and 3 gives false; true says that the row exists, not that a callback was set.
bool DataValueListView::selectShownRow(int row)
{
    if (row < 0 || row >= _filter->rowCount())
        return false;
    Q_EMIT _list->clicked(_filter->index(row, 0));
    return true;
}

// --- DataValueColumn ---

DataValueColumn::DataValueColumn(QWidget *parent)
    : QWidget(parent)
    , _title(new QLabel(this))
    , _icon(makeIconButton(this))
    , _list(new DataValueListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 12, 4, 12);
    _title->setWordWrap(true);
    row->addWidget(_title, 1);
    row->addWidget(_icon);
    layout->addLayout(row);
    layout->addWidget(_list, 1);
    _icon->setToolTip(u"relation_deselect"_s);
    connect(_icon, &QToolButton::clicked, this, [this] {
        // Deselecting goes through the same callback as choosing, with a DataValue made of empty
        // strings, so a receiver has to take an empty value as no choice.
        if (_onSelect)
            _onSelect(DataValue(QString(), QString(), QString(), false));
    });
    // Hidden until setData() says whether there is something to deselect.
    _icon->hide();
}

DataValueColumn::~DataValueColumn() = default;

// Takes the column's whole state in one call and is repeated on each refresh of the chooser.
// Title, icon, search text and selection are compared with what is already shown, so an unchanged
// state costs little.
void DataValueColumn::setData(const QString &title, const DataValue &selected,
    const QList<DataValue> &values, const QString &searchText,
    DataValueListView::SelectCallback onSelect, const QString &iconName, bool showIcon)
{
    const AppTheme &theme = currentTheme(this);
    applyStyle(_title, theme.textTheme.displayMedium);
    if (_title->text() != title)
        _title->setText(title);
    if (iconName != _iconName) {
        _iconName = iconName;
        _icon->setIcon(materialIcon(iconName, theme.primaryColor, 24));
    }
    _icon->setVisible(showIcon);
    // The icon button keeps a copy and the list gets the original. The copy must come first, since
    // the move on the next line may leave `onSelect` empty.
    _onSelect = onSelect;
    _list->setOnSelect(std::move(onSelect));
    _list->setChoices(values);
    _list->setSearchText(searchText);
    _list->setSelected(selected);
}

// --- HeaderRow ---

HeaderRow::HeaderRow(const QString &titleKey, bool isAlternative, QWidget *parent)
    : QWidget(parent)
    , _titleKey(titleKey)
    , _isAlternative(isAlternative)
    , _title(new QLabel(this))
    , _delete(makeIconButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _title->setWordWrap(true);
    layout->addWidget(_title, 1);
    layout->addWidget(_delete);
    _delete->hide();
    connect(_delete, &QToolButton::clicked, this, [this] {
        // Looked up at the click rather than stored, so the button does nothing once no model is
        // in scope.
        if (auto *model = Scope::find<RelationsModel>(this))
            model->remove(_isAlternative);
    });
}

HeaderRow::~HeaderRow() = default;

// Called from CompanyLocation::refresh(), as the row does not watch the model. Until the first
// call the title is empty and the button hidden.
void HeaderRow::refresh()
{
    const AppTheme &theme = currentTheme(this);
    applyStyle(_title, theme.textTheme.titleSmall);
    const QString title = _titleKey.isEmpty() ? QString() : translated(this, _titleKey);
    _title->setText(QFontMetrics(_title->font()).elidedText(title, Qt::ElideRight, 10000));
    // Caps the wrapping title at two lines: with a line spacing of 20 that is 2 * 20 + 2 = 42
    // pixels.
    _title->setMaximumHeight(2 * QFontMetrics(_title->font()).lineSpacing() + 2);
    // An empty title key hides the label only; the delete button follows the model's rule on the
    // next lines.
    _title->setVisible(!title.isEmpty());
    if (_delete->icon().isNull())
        _delete->setIcon(materialIcon(u"delete", theme.primaryColorLight, 20));
    _delete->setIconSize({20, 20});
    const RelationsModel *model = Scope::find<RelationsModel>(this);
    _delete->setVisible(model && model->canRemoveAlternative(_isAlternative));
}

// --- SelectionRow ---

SelectionRow::SelectionRow(bool isAlternative, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _field(new TextFieldWidget({}, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_field);
}

SelectionRow::~SelectionRow() = default;

void SelectionRow::refresh()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model)
        return;
    const QString none = translated(this, u"relations.no_company_selected"_s, true);
    // Starts from the field's present inputs and overwrites only those this row decides, so the
    // others keep their values.
    TextFieldInputs inputs = _field->inputs();
    inputs.label.clear();
    // The same text stands in for a missing company and a missing location.
    inputs.valueText = model->getCompanyLocationName(_isAlternative, none, none);
    inputs.editable = model->canSearchAddress(_isAlternative);
    inputs.obscure = false;
    inputs.dense = false;
    inputs.bold = false;
    inputs.autocorrect = true;
    inputs.autofillHints.clear();
    // Unlike the calls above, this one names no party: the main and the alternative row get the
    // model's one search controller.
    inputs.controller = model->searchController();
    _field->setInputs(inputs);
}

// --- CompanyLocation ---

CompanyLocation::CompanyLocation(
    bool isAlternative, const QString &titleKey, int durationMs, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _titleKey(titleKey)
    , _durationMs(durationMs)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model)
        return;
    _header = new HeaderRow(titleKey, isAlternative, this);
    _selection = new SelectionRow(isAlternative, this);
    // The lists of companies and locations are made when the chooser first folds out (or
    // someone asks for them): an address already chosen is only read, and two searchable
    // lists over thousands of choices were the dearest part of building an address card.
    // They are made before the field hears of the fold, so it folds out with them.
    CustomExpansionController *controller = model->getExpansionController(isAlternative);
    _expansion = controller;
    // Qt calls slots in the order they were connected, so this connection must stay above the
    // making of the field. The test of `_body` lets the lists be built only once, however often
    // the chooser folds.
    connect(controller, &ChangeNotifier::changed, this, [this] {
        if (!_body && _expansion && _expansion->isExpanded())
            buildLists();
    });
    _field = new CustomExpansionField(controller, _header, _selection, nullptr, nullptr, durationMs,
        300, model->canEditAddress(isAlternative), model->canEditAddress(isAlternative), false,
        this);
    layout->addWidget(_field);
    // A controller that is already open sends no change to wait for, so the lists are made here.
    if (controller->isExpanded())
        buildLists();
}

void CompanyLocation::buildLists()
{
    // Makes repeated calls harmless, and does nothing in a chooser that was constructed without a
    // model and so has no field to put the lists in.
    if (_body || !_field)
        return;
    _body = new QWidget(this);
    auto *columns = new QHBoxLayout(_body);
    columns->setContentsMargins(0, 0, 0, 0);
    _companies = new DataValueColumn(_body);
    _locations = new DataValueColumn(_body);
    columns->addWidget(_companies, 1);
    columns->addWidget(_locations, 1);
    _field->setBody(_body);
    // Fills the new columns right away instead of leaving them empty until the next model change.
    refreshLists();
}

// Builds the lists if need be, even while the chooser is shut, so that a caller gets a column
// without folding it out first.
DataValueColumn *CompanyLocation::companyColumn()
{
    buildLists();
    return _companies;
}

DataValueColumn *CompanyLocation::locationColumn()
{
    buildLists();
    return _locations;
}

CompanyLocation::~CompanyLocation() = default;

void CompanyLocation::refresh()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model || !_field)
        return;
    const bool isAlternative = _isAlternative;
    CustomExpansionController *controller = model->getExpansionController(isAlternative);
    const bool canEdit = model->canEditAddress(isAlternative);
    // A party that may not be edited loses both the fold and its arrow, while the selected name
    // stays readable.
    _field->setFieldEnabled(canEdit);
    _field->setShowArrow(canEdit);
    _field->setShowDivider(controller->isExpanded());
    _header->refresh();
    _selection->refresh();

    refreshLists();
    // Comes last, when the header, the selection and the lists already have their new content.
    _field->refresh();
}

void CompanyLocation::refreshLists()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model)
        return;
    const bool isAlternative = _isAlternative;
    // Until the chooser has been opened or asked for its columns, this branch is all that a
    // refresh does with the lists.
    if (!_body) {
        // Asking for the companies is what lets the model choose a lone company by itself,
        // with the lists shut as with them open.
        if (model->canShowCompanies(isAlternative))
            (void)model->companyChoices(isAlternative);
        return;
    }
    const QString search = model->searchText();
    // The columns keep the callbacks made below, possibly longer than the model lives; the guard
    // turns a late click into nothing.
    QPointer<RelationsModel> guarded(model);
    const bool showCompanies = model->canShowCompanies(isAlternative);
    _companies->setVisible(showCompanies);
    // A hidden column is not filled; it keeps its earlier data until it is shown again and
    // setData() runs.
    if (showCompanies) {
        _companies->setData(
            model->getCompanyName(isAlternative, translated(this, u"relations.company_list"_s)),
            model->getCompany(isAlternative), model->companyChoices(isAlternative), search,
            [guarded, isAlternative](const DataValue &value) {
                if (guarded)
                    guarded->changeCompany(value, isAlternative);
            },
            u"delete"_s, model->canRemoveCompany(isAlternative));
    }
    // Asked after companyChoices(), which may have chosen a lone company, so that the locations
    // can follow that choice in the same pass.
    const bool showLocations = model->canShowLocations(isAlternative);
    _locations->setVisible(showLocations);
    if (showLocations) {
        // Decides the icon alone: `delete` with a location chosen, `chevron_left` without. Either
        // way the click sends an empty DataValue to changeLocation().
        const bool locationSet = model->getLocation(isAlternative).isNotEmpty();
        _locations->setData(
            model->getLocationName(isAlternative, translated(this, u"relations.location_list"_s)),
            model->getLocation(isAlternative), model->locationChoices(isAlternative), search,
            [guarded, isAlternative](const DataValue &value) {
                if (guarded)
                    guarded->changeLocation(value, isAlternative);
            },
            locationSet ? u"delete"_s : u"chevron_left"_s, true);
    }
}

// --- CreateRelation ---

CreateRelation::CreateRelation(bool isAlternative, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _relations(Scope::find<RelationsModel>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The model is looked for once. Without it the form stays empty, and the other methods return
    // early on the missing `_relations`.
    if (_relations)
        build();
}

// The focus handler can no longer end a hold once the form is gone, so one still running is
// released here; otherwise the model would go on holding its stores.
CreateRelation::~CreateRelation()
{
    // Closing the form while typing in it ends the typing.
    if (_holding && _relations)
        _relations->holdStores(_isAlternative, false);
}

void CreateRelation::followFocus(QWidget *now)
{
    // No focus at all is another window's turn (or a cleared focus): the user has not moved
    // on, and closing the form or ending the chooser still stores what is held.
    if (!now)
        return;
    // Moving from a list to the first field turns `inside` true against a false `_holding` and
    // starts the hold. Going on to a second field compares true with true and does nothing;
    // leaving for a widget outside ends the hold.
    const bool inside = isAncestorOf(now);
    if (inside == _holding || !_relations)
        return;
    // Set before the call, so that a focus change caused by it is compared with the new state.
    _holding = inside;
    _relations->holdStores(_isAlternative, inside);
}

// Puts an editor model in front of the relations model, so that an ordinary QorEditorElement can
// edit the address. The element's reads arrive in fieldController(), and its writes go to
// editAddressData() for this form's party. Called once, from the constructor, and only with a
// model.
void CreateRelation::build()
{
    using namespace qor_editors;
    // The callbacks hold guarded pointers, as the editor model may call them when the form or the
    // relations model has gone. They then answer with an empty value or false.
    const QPointer<RelationsModel> relations = _relations;
    const bool isAlternative = _isAlternative;
    auto editor = std::make_unique<QorEditorModel>(
        [](EditorElements, EditFields) { return QString(); },
        [form = QPointer<CreateRelation>(this)](EditorElements, EditFields field) -> EditorValue {
            if (!form || !form->_relations)
                return std::monostate();
            return form->fieldController(field);
        },
        // The form holds text fields only; none asks for choices.
        [](EditorElements, EditFields) { return QList<DataValue>(); },
        [](EditorElements, EditFields) { return QString(); }, relations->getRelations,
        [](EditorElements, EditFields) { return false; },
        [relations, isAlternative](EditorElements, EditFields) {
            return relations && relations->canEditField(isAlternative);
        },
        [](EditorElements, EditFields) { return true; }, [](EditorElements) { return true; },
        relations->persistRelation, [](EditorElements) {},
        [relations, isAlternative](EditorElements, EditFields field, EditorValue value) {
            // Only a text controller that is not null is passed on; any other kind of value is
            // ignored.
            const auto *controller = std::get_if<TextControllerHandle>(&value);
            if (relations && controller && *controller)
                relations->editAddressData(field, isAlternative, *controller);
        },
        [](EditorElements, EditFields) {});
    // The scope owns the editor model from here on; `_editorModel` only borrows it.
    _editorModel = Scope::of(this)->own(std::move(editor));
    const auto applyFields = [this] {
        if (!_relations)
            return;
        const auto fields = _relations->addressFields();
        _editorModel->setElementFields(
            EditorElements::addressInfo, QList<EditFields>(fields.begin(), fields.end()), true);
    };
    // Run once before the element is made, so that the element has its fields from the start, and
    // again on each change of the editor model, because the relations model decides which fields
    // there are.
    applyFields();
    connect(_editorModel, &ChangeNotifier::changed, this, applyFields);
    _element = new QorEditorElement({EditorElements::addressInfo}, EditorElements::addressInfo,
        QString(), 2, QString(), false, this);
    layout()->addWidget(_element);
    // Why what the form holds is not stored yet, said where the user can mend it.
    _problem = new QLabel(this);
    _problem->setWordWrap(true);
    _problem->setContentsMargins(15, 0, 15, 8);
    layout()->addWidget(_problem);
    showProblem();
    // A relation the form makes is stored once the user leaves the form, moving between its
    // fields included: the service keeps the name it is first given.
    connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget *, QWidget *now) { followFocus(now); });
    // Once the service holds the relation its details can no longer change here: the fields
    // read the rule again when it turns.
    _editable = relations->canEditField(isAlternative);
    // The model notifies for many reasons, and each time the problem line is renewed. The editor
    // model hears of it only when the rule turns, for instance from editable to not; passing on
    // every notification would have the fields read again at each keystroke.
    connect(relations, &ChangeNotifier::changed, this, [this] {
        if (!_relations)
            return;
        showProblem();
        const bool editable = _relations->canEditField(_isAlternative);
        if (editable == _editable)
            return;
        _editable = editable;
        _editorModel->notifyListeners();
    });
}

// A refusal goes before a missing name, so only one message shows at a time. With neither, the
// text is empty and the label is hidden.
void CreateRelation::showProblem()
{
    if (!_problem || !_relations)
        return;
    QString text;
    // An empty optional means nothing was refused, whereas an empty string in it means a refusal
    // without a reason, which gets the general text.
    if (const std::optional<QString> refusal = _relations->storeRefusal(_isAlternative))
        text = refusal->isEmpty() ? translated(this, u"relations.store_refused"_s, true) : *refusal;
    else if (_relations->waitsForName(_isAlternative))
        text = translated(this, u"relations.name_required"_s, true);
    const AppTheme &theme = currentTheme(this);
    applyStyle(_problem, theme.textTheme.bodyMedium.withColor(theme.colorScheme.error));
    _problem->setText(text);
    _problem->setVisible(!text.isEmpty());
}

// Hands out the model's text controller for `field` and makes sure its edits are reported. The
// editor model may ask for the same field many times, so controllers already connected are kept in
// `_watched`. The caller must have checked `_relations`, which is used here without a test.
TextControllerHandle CreateRelation::fieldController(EditFields field)
{
    TextControllerHandle controller = _relations->getFieldData(field, _isAlternative);
    // Expired entries are dropped here rather than on the controller's destruction, which may
    // come while this form is itself being destroyed.
    std::erase_if(_watched,
        [](const std::weak_ptr<TextEditingController> &watched) { return watched.expired(); });
    for (const auto &watched : _watched) {
        // Already connected: a second connection would report each edit twice.
        if (watched.lock() == controller)
            return controller;
    }
    // The form's text fields write straight into the controller they are given; each edit
    // must still reach the relations model, as a changed field value would.
    _watched.push_back(controller);
    // The connection below lives as long as the controller and the form do. A strong handle inside
    // it would make the controller keep itself alive, and its entry in `_watched` would not expire
    // while the form lives.
    std::weak_ptr<TextEditingController> weak = controller;
    connect(controller.get(), &TextEditingController::textChanged, this, [this, field, weak] {
        const TextControllerHandle edited = weak.lock();
        if (edited && _relations)
            _relations->editAddressData(field, _isAlternative, edited);
    });
    return controller;
}

// --- EditRelation ---

EditRelation::EditRelation(bool isAlternative, const QString &titleKey, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _titleKey(titleKey)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RelationsModel *model = Scope::find<RelationsModel>(this);
    // Nothing is added later if the model is missing now, as refresh() returns without a
    // `_companyLocation`.
    if (!model)
        return;
    _companyLocation = new CompanyLocation(isAlternative, titleKey, 300, this);
    layout->addWidget(_companyLocation);
    if (isAlternative) {
        _detailsTitle = new QLabel(this);
        _detailsTitle->setCursor(Qt::PointingHandCursor);
        _detailsBody = new QWidget(this);
        auto *bodyLayout = new QVBoxLayout(_detailsBody);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        CustomExpansionController *controller = model->getEditorExpansionController(true);
        // Begins with the rule's present answer, so that the first refresh() sees no change and
        // does not ask for the controller again.
        _appliedEditorState = model->shouldExpandEditor(true) ? 1 : 0;
        _details = new CustomExpansionField(controller, _detailsTitle, nullptr, nullptr,
            _detailsBody, 300, 230, true, false, false, this);
        layout->addWidget(_details);
        // Folding reaches followDetails() directly, without waiting for the relations model to
        // notify.
        connect(controller, &ChangeNotifier::changed, this, &EditRelation::followDetails);
    }
    refresh();
}

EditRelation::~EditRelation() = default;

void EditRelation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void EditRelation::refresh()
{
    RelationsModel *model = Scope::watch<RelationsModel>(this, &EditRelation::refresh);
    if (!model || !_companyLocation)
        return;
    _companyLocation->refresh();
    if (!_details)
        return;
    // The model decides the form's state only when its rule changes: a form the user opened
    // stays open while each keystroke in it notifies the model.
    const int wanted = model->shouldExpandEditor(true) ? 1 : 0;
    // Say the rule turns from 0 to 1: the controller is asked for once, for the model to set its
    // state. A user who then shuts the form keeps it shut, because later notifications compare 1
    // with 1.
    if (wanted != _appliedEditorState) {
        _appliedEditorState = wanted;
        (void)model->getEditorExpansionController(true);
    }
    followDetails();
}

void EditRelation::followDetails()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model || !_details)
        return;
    // Reads the fold as it is. Asking through getEditorExpansionController() would bring in the
    // model's rule, which refresh() keeps for the moment it changes.
    const bool open = model->alternativeEditorController->isExpanded();
    const AppTheme &theme = currentTheme(this);
    applyStyle(_detailsTitle, theme.textTheme.titleSmall.withColor(theme.primaryColor));
    _detailsTitle->setText(
        translated(this, open ? u"relations.collapse_details"_s : u"relations.expand_details"_s));
    // Each opening makes a new form over the texts the model holds then.
    if (open && !_form) {
        _form = new CreateRelation(true, _detailsBody);
        _detailsBody->layout()->addWidget(_form);
    } else if (!open && _form) {
        // Deleted later because the closing may have started inside the form. Its destructor then
        // ends a hold on the stores, if there is one.
        _form->deleteLater();
        _form = nullptr;
    }
    _details->refresh();
}

// --- EditRelationNested ---

EditRelationNested::EditRelationNested(const QString &titleKey, int durationMs, QWidget *parent)
    : QWidget(parent)
    , _titleKey(titleKey)
    , _switcher(new CrossFadeSwitcher(durationMs, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_switcher);
    refresh();
}

EditRelationNested::~EditRelationNested() = default;

// Null while no alternative is shown. Each showing makes a new block, so a pointer kept from an
// earlier one is stale.
EditRelation *EditRelationNested::alternative() const
{
    return _alternative;
}

void EditRelationNested::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void EditRelationNested::refresh()
{
    RelationsModel *model = Scope::watch<RelationsModel>(this, &EditRelationNested::refresh);
    if (!model)
        return;
    const int shown = model->shouldShowAlternative() ? 1 : 0;
    // Most model changes end here, which keeps the block, its folds and its form as the user left
    // them.
    if (shown == _shown)
        return;
    _shown = shown;
    if (!shown) {
        // Dropped before the switcher takes the old frame away, so alternative() does not hand out
        // a widget that is about to go.
        _alternative = nullptr;
        auto empty = std::make_unique<QWidget>();
        empty->setFixedHeight(0);
        _switcher->switchTo(std::move(empty));
        return;
    }
    const AppTheme &theme = currentTheme(this);
    // Made inside this widget first, so the block finds the model while it is built.
    auto frame = std::make_unique<QFrame>(this);
    frame->setObjectName(u"alternativeFrame"_s);
    // Tied to the object name because labels are frames too and would each get a border from a
    // plain QFrame rule.
    frame->setStyleSheet(u"QFrame#alternativeFrame { border: 1px solid %1; border-radius: 4px; "
                         "background: %2; }"_s.arg(theme.primaryColorLight.name(QColor::HexArgb),
                             theme.colorScheme.surfaceTint.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(8, 8, 8, 8);
    _alternative = new EditRelation(true, _titleKey, frame.get());
    layout->addWidget(_alternative);
    // Ownership passes to the switcher, so `_alternative` is valid only until the next switch.
    _switcher->switchTo(std::move(frame));
}

// --- QorRelationDetail ---

QorRelationDetail::QorRelationDetail(
    const QString &titleKey, const QString &alternativeTitleKey, int spacing, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(spacing, spacing, spacing, spacing);
    layout->setSpacing(spacing);
    _main = new EditRelation(false, titleKey, this);
    _nested = new EditRelationNested(alternativeTitleKey, 300, this);
    layout->addWidget(_main);
    layout->addWidget(_nested);
    // Takes up spare height, so that the two parts stay at the top when the alternative block is
    // hidden.
    layout->addStretch(1);
}

QorRelationDetail::~QorRelationDetail() = default;

} // namespace qor_transaction_relations
