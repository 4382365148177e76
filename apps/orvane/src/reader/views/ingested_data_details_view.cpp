#include "reader/views/ingested_data_details_view.h"

#include "title_bar_p.h"

#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <inline_failure/error_label.h>
#include <value_mappers/value_candidates_model.h>
#include <value_mappers/value_mapper_element.h>

#include <qor_buttons/action_buttons_column.h>
#include <qor_themes/app_theme.h>
#include <view_framework/lazy_column.h>
#include <view_framework/navigator.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ingestedDataRoute = u"/ingested_data"_s;

QLabel *explanationLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(currentTheme(parent).textTheme.bodyLarge.font);
    return label;
}

} // namespace

IngestedDataDetailsView::IngestedDataDetailsView(
    FieldsController *fieldsController, MappedValuesController *valuesController, QWidget *parent)
    : QWidget(parent)
    , _fieldsController(fieldsController)
    , _valuesController(valuesController)
{
    Scope::of(this)->publish<MappedValuesController>(valuesController);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _titleBar = new reader_views::TitleBar(
        u"refresh"_s,
        [this] {
            if (_valuesController)
                _valuesController->reloadValues();
        },
        this);
    _titleBar->trailingButton()->setToolTip(u"Load the values again"_s);
    column->addWidget(_titleBar);

    _storeFailure = new QWidget(this);
    auto *failureRow = new QHBoxLayout(_storeFailure);
    failureRow->setContentsMargins(16, 8, 16, 8);
    _storeError = new QLabel(_storeFailure);
    _storeError->setObjectName(u"valuesStoreError"_s);
    _storeError->setWordWrap(true);
    _storeError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paintInErrorColor(_storeError, currentTheme(this));
    failureRow->addWidget(_storeError, 1);
    auto *retry = new QPushButton(u"Try again"_s, _storeFailure);
    retry->setObjectName(u"valuesStoreRetry"_s);
    retry->setToolTip(u"Store again what could not be stored"_s);
    connect(retry, &QPushButton::clicked, this, [this] {
        if (_valuesController)
            _valuesController->retryStore();
    });
    _storeRetry = retry;
    failureRow->addWidget(retry, 0, Qt::AlignVCenter);
    _storeFailure->hide();
    column->addWidget(_storeFailure);

    _body = new QStackedWidget(this);
    _spinner = new QWidget(_body);
    auto *spinnerBox = new QVBoxLayout(_spinner);
    auto *ring = new ProgressRing(_spinner);
    ring->setFixedSize(40, 40);
    spinnerBox->addWidget(ring, 0, Qt::AlignCenter);
    _body->addWidget(_spinner);

    _explanation = new QWidget(_body);
    auto *lines = new QVBoxLayout(_explanation);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->addStretch(1);
    _firstLine = explanationLine(_explanation);
    _secondLine = explanationLine(_explanation);
    _thirdLine = explanationLine(_explanation);
    paintInErrorColor(_thirdLine, currentTheme(this));
    _thirdLine->hide();
    lines->addWidget(_firstLine);
    lines->addWidget(_secondLine);
    lines->addWidget(_thirdLine);
    lines->addStretch(1);
    _body->addWidget(_explanation);

    _candidates = new ValueCandidatesModel(this);
    // Rows exist only near the view: a field may have thousands of raw values, and a page
    // holding a widget row for each takes longer than a frame to hide or to delete.
    _valuesColumn = new LazyColumn(_body);
    _valuesColumn->setFrameShape(QFrame::NoFrame);
    _valuesColumn->setRowMargins(QMargins(8, 8, 8, 8));
    _valuesColumn->setRowSpacing(6);
    _valuesColumn->setRowFactory([this](int row, QWidget *parent) -> QWidget * {
        return new ValueMapperElement(_shownValues.value(row), _candidates, parent);
    });
    _body->addWidget(_valuesColumn);
    column->addWidget(_body, 1);

    QorActionButtonsColumn::Callbacks actions;
    actions.actions = [this](bool) {
        return _valuesController && _valuesController->isValid() ? QStringList {u"ok"_s}
                                                                 : QStringList {};
    };
    actions.enabled
        = [this](const QString &) { return _valuesController && _valuesController->isValid(); };
    actions.label = [](const QString &) { return u"next"_s; };
    actions.keepExpanded = [](const QString &) { return true; };
    actions.press = [this](const QString &) {
        if (_fieldsController)
            _onExecuteAction(*_fieldsController);
    };
    _actions = new QorActionButtonsColumn(std::move(actions), 300, 65, this);
    column->addWidget(_actions);

    if (_valuesController)
        connect(
            _valuesController, &ChangeNotifier::changed, this, &IngestedDataDetailsView::refresh);
    refresh();
}

IngestedDataDetailsView::~IngestedDataDetailsView()
{
    // An entry being made lives in its row on this page only: leaving the page ends it, and the
    // value goes back to what it held, as Escape does (the editing state is the controller's
    // and outlived the page, so the entry stood open again on the next visit). The rows go
    // first, so that no row of a page on its way out redraws for it.
    if (!_valuesController)
        return;
    disconnect(_valuesController, nullptr, this, nullptr);
    delete _valuesColumn;
    _valuesColumn = nullptr;
    const QList<ValueMapping> mappings = _valuesController->valueMappings();
    for (const ValueMapping &mapping : mappings) {
        if (mapping.state() == ValueMapStates::editing)
            _valuesController->cancelEditing(mapping.rawValue());
    }
}

void IngestedDataDetailsView::refresh()
{
    if (!_valuesController || !_fieldsController)
        return;
    _titleBar->setTitle(u"Mapping \""_s + _valuesController->columnName()
        + u"\" file values to \""_s + _valuesController->fieldName() + u"\""_s);
    const QString storeError = _valuesController->storeError();
    _storeError->setText(storeError);
    _storeFailure->setVisible(!storeError.isEmpty());
    _buildDetailsBody(*_valuesController, _fieldsController->mapper());
    _actions->refresh();
}

void IngestedDataDetailsView::showExplanation(
    const QString &first, const QString &second, const QString &third)
{
    _firstLine->setText(first);
    _secondLine->setText(second);
    _thirdLine->setText(third);
    _thirdLine->setVisible(!third.isEmpty());
    _body->setCurrentWidget(_explanation);
}

void IngestedDataDetailsView::_buildDetailsBody(
    MappedValuesController &valuesController, EntityFieldsValuesMapper &entityValueMapper)
{
    if (valuesController.isImportingValues()) {
        _body->setCurrentWidget(_spinner);
        return;
    }
    const QString header = valuesController.columnName();
    if (valuesController.isGroupingVariable()) {
        showExplanation(u"you have selected "_s + header + u" as the main grouping variable"_s,
            QString::number(valuesController.importedEntries())
                + u" rows from your file will result in "_s
                + QString::number(valuesController.valueMappings().size()) + u" shipments"_s);
        return;
    }
    if (valuesController.isDateMap()) {
        const DateValuesSummary dates = summarizeDates(valuesController.valueMappings());
        const QString formats = dates.formats.join(u" and "_s);
        const QString found = dates.formats.isEmpty()
            ? u"no value reads as a date of the form dd-MM-yyyy or yyyy-MM-dd"_s
            : (dates.formats.size() == 1 ? u"the input format "_s : u"the input formats "_s)
                + formats + (dates.formats.size() == 1 ? u" is"_s : u" are"_s)
                + u" parsed to the shipment's day"_s;
        QString unread;
        if (!dates.unreadable.isEmpty()) {
            // A long column of bad values is named in part: the count says the rest.
            constexpr qsizetype shown = 10;
            QStringList quoted;
            for (const QString &text :
                dates.unreadable.first(std::min(shown, dates.unreadable.size())))
                quoted << (text.isEmpty() ? u"(empty)"_s : u'"' + text + u'"');
            if (dates.unreadable.size() > shown)
                quoted << u"and "_s + QString::number(dates.unreadable.size() - shown) + u" more"_s;
            unread = QString::number(dates.unreadable.size())
                + (dates.unreadable.size() == 1
                        ? u" value is no calendar date and could not be read: "_s
                        : u" values are no calendar date and could not be read: "_s)
                + quoted.join(u", "_s);
        }
        showExplanation(u"you have selected "_s + header + u" as a date variable"_s, found, unread);
        return;
    }

    // Rows are made again only when the raw values themselves change; each row follows its
    // own mapping's state through the published values controller.
    const QList<ValueMapping> mappings = valuesController.valueMappings();
    QStringList rawValues;
    rawValues.reserve(mappings.size());
    for (const ValueMapping &mapping : mappings)
        rawValues.append(mapping.rawValue());
    if (rawValues != _shownValues) {
        // One candidate list for the field, shared by every row. It follows the application
        // data, so a location or item entered in one row is there for the row and every other.
        if (!mappings.isEmpty()) {
            const ColumnMapping &column = mappings.constFirst().columnMapping();
            EntityFieldsValuesMapper *mapper = &entityValueMapper;
            _candidates->follow(mapper->appData(),
                [mapper, field = column.fieldName(), entityType = column.entityType()] {
                    return mapper->getMap(field, entityType);
                });
        }
        _shownValues = rawValues;
        _valuesColumn->reset(int(_shownValues.size()));
    } else {
        // A load of the application data does not notify; it shows at the next change here.
        _candidates->refresh();
    }
    _body->setCurrentWidget(_valuesColumn);
}

void IngestedDataDetailsView::_onExecuteAction(FieldsController &fieldsController)
{
    Navigator *navigator = reader_views::navigatorOf(this);
    if (!navigator)
        return;
    const int index = fieldsController.invalidValuesIndex();
    if (index < 0) {
        // Every details page above the screen closes at once; without the screen in the stack
        // only the details pages (which no route names) go.
        const bool hasScreen = navigator->pageNames().contains(ingestedDataRoute);
        while (navigator->canPop()
            && (hasScreen ? navigator->currentName() != ingestedDataRoute
                          : navigator->currentName().isEmpty())) {
            // A page that asks before it goes stops the loop until it has its answer.
            if (!navigator->pop())
                break;
        }
        return;
    }
    MappedValuesController *next = fieldsController.valueControllers().value(index);
    if (next)
        navigator->push(std::make_unique<IngestedDataDetailsView>(&fieldsController, next));
}

QString IngestedDataDetailsView::title() const
{
    return _titleBar->title();
}

QStringList IngestedDataDetailsView::explanation() const
{
    if (_body->currentWidget() != _explanation)
        return {};
    QStringList lines {_firstLine->text(), _secondLine->text()};
    if (!_thirdLine->text().isEmpty())
        lines << _thirdLine->text();
    return lines;
}

bool IngestedDataDetailsView::showsSpinner() const
{
    return _body->currentWidget() == _spinner;
}

QString IngestedDataDetailsView::storeErrorText() const
{
    return _storeFailure->isHidden() ? QString() : _storeError->text();
}

QAbstractButton *IngestedDataDetailsView::storeRetryButton() const
{
    return _storeRetry;
}

QAbstractButton *IngestedDataDetailsView::refreshButton() const
{
    return _titleBar->trailingButton();
}

MappedValuesController *IngestedDataDetailsView::valuesController() const
{
    return _valuesController;
}
