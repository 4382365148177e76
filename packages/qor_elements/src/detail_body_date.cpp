#include "qor_elements/detail_body_date.h"

#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animation.h>
#include <view_framework/scope.h>

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 dayMicros = 86'400 * microsPerSecond;
constexpr qint64 yearMicros = 365 * dayMicros;
constexpr qreal pickerHeight = 300;
constexpr int navigationIconSize = 20;

QDate localDay(const DateTime &value)
{
    const DateTime local = value.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

} // namespace

SelectableDates selectableDates(const DateTime &selected, const DateTime &now)
{
    const DateTime localNow = now.toLocal();
    SelectableDates dates {
        localNow.addMicroseconds(-yearMicros), localNow.addMicroseconds(yearMicros)};
    if (dates.first.isAfter(selected))
        dates.first = selected.toLocal().addMicroseconds(-dayMicros);
    if (dates.last.isBefore(selected))
        dates.last = selected.toLocal().addMicroseconds(dayMicros);
    return dates;
}

DetailBodyDate::DetailBodyDate(CustomExpansionController *controller,
    std::unique_ptr<QWidget> header, std::unique_ptr<QWidget> collapsed, const DateTime &selected,
    bool editable, DatePicked onDatePicked, QWidget *parent)
    : QWidget(parent)
    , _selected(selected)
    , _editable(editable)
    , _onDatePicked(std::move(onDatePicked))
{
    // The theme is found through the parents, so the view learns it only once it is placed.
    Scope::onPlaced(this, [this] {
        Scope::watch<ActiveTheme>(this, &DetailBodyDate::refresh);
        refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The calendar is made when the card first folds out (or someone asks for it): most date
    // cards are only read, and a calendar's month of cells, its menus and the desktop's icons
    // it loads were the dearest part of building one. It is made before the field hears of
    // the fold, so the field folds out with it in its body.
    _controller = controller;
    if (controller) {
        connect(controller, &ChangeNotifier::changed, this, [this] {
            if (_controller && _controller->isExpanded())
                (void)picker();
        });
    }
    _field = new CustomExpansionField(controller, header.release(), collapsed.release(), nullptr,
        nullptr, expandDurationMs, pickerHeight, editable, editable, false, this);
    layout->addWidget(_field);
    if (controller && controller->isExpanded())
        (void)picker();
    refresh();
}

QCalendarWidget *DetailBodyDate::picker()
{
    if (_picker)
        return _picker;
    _picker = new QCalendarWidget;
    _picker->setGridVisible(false);
    _picker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Only a click picks: moving through the days with the keys just browses them.
    connect(_picker, &QCalendarWidget::clicked, this, &DetailBodyDate::picked);
    _field->setBody(_picker);
    refresh();
    return _picker;
}

DetailBodyDate::~DetailBodyDate() = default;

void DetailBodyDate::setSelectedDate(const DateTime &selected)
{
    _selected = selected;
    refresh();
}

void DetailBodyDate::setEditable(bool editable)
{
    _editable = editable;
    _field->setFieldEnabled(editable);
    _field->setShowArrow(editable);
}

void DetailBodyDate::setHeaderView(std::unique_ptr<QWidget> header)
{
    _field->setTitle(header.release());
}

void DetailBodyDate::setCollapsedView(std::unique_ptr<QWidget> collapsed)
{
    _field->setCollapsedView(collapsed.release());
}

void DetailBodyDate::refresh()
{
    if (!_picker)
        return;
    const SelectableDates dates = selectableDates(_selected, DateTime::now());
    _picker->setDateRange(localDay(dates.first), localDay(dates.last));
    _picker->setSelectedDate(localDay(_selected));

    const AppTheme &theme = currentTheme(this);
    QPalette palette = _picker->palette();
    palette.setColor(QPalette::Highlight, theme.primaryColor);
    palette.setColor(QPalette::HighlightedText, theme.colorScheme.onPrimary);
    _picker->setPalette(palette);

    // The calendar's own look (red weekends, the desktop's arrow icons, a black menu mark on the
    // primary bar) is replaced by the theme's.
    QTextCharFormat days;
    days.setForeground(theme.colorScheme.onSurface);
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        _picker->setWeekdayTextFormat(day, days);
    const QColor onBar = theme.colorScheme.onPrimary;
    if (auto *previous = _picker->findChild<QToolButton *>(u"qt_calendar_prevmonth"_s))
        previous->setIcon(materialIcon(u"chevron_left", onBar, navigationIconSize));
    if (auto *next = _picker->findChild<QToolButton *>(u"qt_calendar_nextmonth"_s))
        next->setIcon(materialIcon(u"chevron_right", onBar, navigationIconSize));
    if (auto *month = _picker->findChild<QToolButton *>(u"qt_calendar_monthbutton"_s))
        month->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0px; }"_s);
}

void DetailBodyDate::picked(const QDate &day)
{
    if (!day.isValid() || !_onDatePicked)
        return;
    _onDatePicked(DateTime::local(day.year(), day.month(), day.day()));
}
