/*
 * Shows how far the values of one field are mapped, as a text, an icon and a tap target. Being
 * placed in the view tree starts the first refresh, which looks up the controllers, binds the row
 * to the field's values controller and composes the text; a notification from a watched controller
 * runs the same refresh, while a change of the values redoes just the title and the icon. A
 * refresh that finds the fields also leaves one reload check for after the frame. _mappedText and
 * _hasHeader must be set before the title and the icon are built, since both read them.
 */
#include "reader/views/ingestor_progress_element.h"

#include "reader/views/ingested_data_details_view.h"
#include "title_bar_p.h"

#include <import/column_mappings_controller.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/navigator.h>
#include <view_framework/post_frame.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QColor successGreen(0x43, 0xa0, 0x47);
const QColor warningOrange(0xfb, 0x8c, 0x00);

std::unique_ptr<QWidget> iconLabel(const QString &name, const QColor &color)
{
    auto label = std::make_unique<QLabel>();
    label->setPixmap(materialIcon(name, color, 24).pixmap(24, 24));
    label->setFixedSize(24, 24);
    return label;
}

// The values of a date column that name no day: their shipments have no date, so the row
// must not look done.
qsizetype unreadableDates(const MappedValuesController &values)
{
    // While values are being imported the answer is 0 too, so the count is not taken from a list
    // that is still changing.
    if (!values.isDateMap() || values.isImportingValues())
        return 0;
    return summarizeDates(values.valueMappings()).unreadable.size();
}

} // namespace

IngestorProgressElement::IngestorProgressElement(
    QString fieldName, EntityTypes entityType, QWidget *parent)
    : QWidget(parent)
    , _fieldName(std::move(fieldName))
    , _entityType(entityType)
{
    // The controllers are above the row in the view tree, so they can only be found once the
    // row is placed.
    Scope::onPlaced(this, [this] {
        // A row that already holds its fields controller follows it through the watch; one that
        // found none tries again when it is placed.
        if (!_fields)
            refresh();
    });
    setCursor(Qt::PointingHandCursor);
    // With this attribute Qt repaints the row when the pointer enters or leaves; without it the
    // tint that paintEvent draws under the mouse could linger or fail to show.
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    _icon = new CrossFadeSwitcher(200, this);
    _icon->setFixedSize(24, 24);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    _title = new QLabel(this);
    _title->setWordWrap(true);
    _title->setFont(currentTheme(this).textTheme.bodyLarge.font);
    row->addWidget(_title, 1);
    setMinimumHeight(56);
}

IngestorProgressElement::~IngestorProgressElement() = default;

void IngestorProgressElement::refresh()
{
    _columns = Scope::watch<ColumnMappingsController>(this, &IngestorProgressElement::refresh);
    _fields = Scope::watch<FieldsController>(this, &IngestorProgressElement::refresh);
    if (!_fields)
        return;
    MappedValuesController *values = _fields->getValuesController(_fieldName, _entityType);
    // The lambda below cannot be a unique connection, so this comparison is what keeps repeated
    // refreshes from connecting it twice.
    if (values != _values) {
        // The former controller may outlive this binding, and its changes would go on redrawing
        // the row. When it is already destroyed, the QPointer is null and there is nothing to
        // disconnect.
        if (_values)
            disconnect(_values, nullptr, this, nullptr);
        _values = values;
        Scope::of(this)->publish<MappedValuesController>(values);
        connect(values, &ChangeNotifier::changed, this, [this] {
            _showTitle();
            _buildLeadingIcon();
        });
    }

    // Without a column-mappings controller above the row, the fields controller's own record of
    // the column is used.
    const ColumnMapping mapping = _columns ? _columns->getMapping(_fieldName, _entityType)
                                           : _fields->getMappedColumn(_fieldName, _entityType);
    _hasHeader = mapping.isAssigned();
    const QString entityName = enumName(_entityType);
    // Field "status" on column 2 with header "Status" reads: "Status" values to "status" (column
    // 2) on transaction rows. Unassigned it reads: transaction: status values are not mapped!
    _mappedText = _hasHeader
        ? QString(u"\""_s + mapping.header() + u"\" values to \""_s + _fieldName + u"\" (column "_s
            + QString::number(mapping.columnIndex()) + u") on "_s + entityName + u" rows"_s)
        : QString(entityName + u": "_s + _fieldName + u" values are not mapped!"_s);
    _showTitle();
    _buildLeadingIcon();

    // Several refreshes before the next frame share one reload check. The flag is cleared before
    // the check runs, so a refresh set off by the reload can schedule another.
    if (!_isReloadScheduled) {
        _isReloadScheduled = true;
        afterFrame(this, [this] {
            _isReloadScheduled = false;
            reloadWhenReady();
        });
    }
}

MappedValuesController *IngestorProgressElement::valuesController() const
{
    return _values;
}

QString IngestorProgressElement::title() const
{
    return _title->text();
}

void IngestorProgressElement::reloadWhenReady()
{
    // Either controller may have been destroyed between the scheduling and the frame.
    if (!_fields || !_values)
        return;
    const bool isReading
        = _fields->isLoadingFromFile() || (_columns && _columns->isLoadingFromFile());
    // Nothing is queued here: a later refresh, once the reading has ended, schedules the check
    // again.
    if (isReading || !_values->isAssigned())
        return;
    // The controller keeps what it was loaded for, so a row built anew (the page rebuilt, the
    // list scrolled) does not reload values that are current.
    _values->reloadIfOutdated();
}

void IngestorProgressElement::_showTitle()
{
    QString text = _mappedText;
    // A suggestion counts as mapped, so without a word here a field of guesses would look as
    // done as one the user went through.
    const qsizetype suggested
        = _hasHeader && _values && !_values->isImportingValues() ? _values->prefilledCount() : 0;
    // With 1 suggestion among 3 values this appends ": 1 of 3 values is a suggested match to
    // confirm": the noun follows the total, the verb follows the suggested count.
    if (suggested > 0) {
        const qsizetype total = _values->valueMappings().size();
        text += u": "_s + QString::number(suggested) + u" of "_s + QString::number(total)
            + (total == 1 ? u" value"_s : u" values"_s)
            + (suggested == 1 ? u" is a suggested match"_s : u" are suggested matches"_s)
            + u" to confirm"_s;
    }
    // This part can follow the suggestion part, so a title may carry both counts.
    const qsizetype undated = _hasHeader && _values ? unreadableDates(*_values) : 0;
    if (undated > 0)
        text += u": "_s + QString::number(undated)
            + (undated == 1 ? u" value is no date"_s : u" values are no date"_s);
    if (_title->text() != text)
        _title->setText(text);
}

void IngestorProgressElement::_buildLeadingIcon()
{
    if (!_values)
        return;
    // The order of the tests decides: a running import hides every other state, a field without a
    // column stays unassigned, and an invalid value outweighs suggestions, so the row asks for the
    // fix before the confirmation.
    Progress progress = Progress::unassigned;
    if (_values->isImportingValues())
        progress = Progress::importing;
    else if (_hasHeader && (!_values->isValid() || unreadableDates(*_values) > 0))
        progress = Progress::invalid;
    else if (_hasHeader)
        progress = _values->prefilledCount() > 0 ? Progress::suggested : Progress::valid;
    // Notifications that leave the state as it was must not start the cross-fade over. _progress
    // begins as none, which is not computed above, so the first call gets past this and sets an
    // icon.
    if (progress == _progress)
        return;
    _progress = progress;
    const AppTheme &theme = currentTheme(this);
    switch (progress) {
    case Progress::importing: {
        auto ring = std::make_unique<ProgressRing>();
        ring->setFixedSize(20, 20);
        ring->setStrokeWidth(2);
        ring->setColor(theme.colorScheme.primary);
        _icon->switchTo(std::move(ring));
        break;
    }
    case Progress::valid:
        _icon->switchTo(iconLabel(u"check"_s, successGreen));
        break;
    case Progress::suggested:
        _icon->switchTo(iconLabel(u"help_outline"_s, warningOrange));
        break;
    case Progress::invalid:
        _icon->switchTo(iconLabel(u"error_outline"_s, warningOrange));
        break;
    case Progress::unassigned:
    case Progress::none:
        _icon->switchTo(iconLabel(u"report_problem"_s, theme.colorScheme.error));
        break;
    }
}

void IngestorProgressElement::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row and released outside is no tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
    QWidget::mouseReleaseEvent(event);
}

void IngestorProgressElement::_onTap()
{
    if (!_values)
        return;
    Navigator *navigator = reader_views::navigatorOf(this);
    if (!navigator)
        return;
    // A field not set up has to be given its column or type first, so it leads to the column
    // mapping. Fields that are set up but have no details, such as plain text, do not react.
    if (_values->isNotSetUp())
        navigator->pushNamed(u"/settings"_s);
    else if (_values->hasDetails())
        navigator->push(std::make_unique<IngestedDataDetailsView>(_fields, _values));
}

void IngestorProgressElement::paintEvent(QPaintEvent *)
{
    // The hover tint goes first, so the separator line stays visible on top of it.
    QPainter painter(this);
    const AppTheme &theme = currentTheme(this);
    if (underMouse())
        painter.fillRect(rect(), theme.highlightColor);
    painter.setPen(theme.colorScheme.outlineVariant);
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
