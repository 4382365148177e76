#pragma once

#include <qor_core_support/date_time.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CustomExpansionController;
class CustomExpansionField;
class QCalendarWidget;

/// The days a date body lets the user pick: a year either side of now, widened to one day
/// beyond the selected date when that lies outside, so the selection is always pickable.
struct SelectableDates
{
    DateTime first;
    DateTime last;
};

[[nodiscard]] SelectableDates selectableDates(const DateTime &selected, const DateTime &now);

/// One date value of a detail card: the caller's header and formatted date, folding out to a
/// calendar under the control of the caller's expansion controller. The body borrows the
/// controller; the views it is given become its own.
class DetailBodyDate final : public QWidget
{
    Q_OBJECT
public:
    /// Receives the picked day, at midnight local time.
    using DatePicked = std::function<void(const DateTime &)>;

    DetailBodyDate(CustomExpansionController *controller, std::unique_ptr<QWidget> header,
                   std::unique_ptr<QWidget> collapsed, const DateTime &selected, bool editable,
                   DatePicked onDatePicked, QWidget *parent = nullptr);
    ~DetailBodyDate() override;
    Q_DISABLE_COPY_MOVE(DetailBodyDate)

    void setSelectedDate(const DateTime &selected);
    [[nodiscard]] const DateTime &selectedDate() const { return _selected; }
    void setEditable(bool editable);
    [[nodiscard]] bool isEditable() const { return _editable; }
    void setOnDatePicked(DatePicked onDatePicked) { _onDatePicked = std::move(onDatePicked); }
    void setHeaderView(std::unique_ptr<QWidget> header);
    void setCollapsedView(std::unique_ptr<QWidget> collapsed);

    /// Brings the picker's range, selection and colours in line again; idempotent.
    void refresh();

    [[nodiscard]] CustomExpansionField *field() const { return _field; }
    /// The calendar, made here when the card has not folded out yet.
    [[nodiscard]] QCalendarWidget *picker();

private:
    void picked(const QDate &day);

    DateTime _selected;
    bool _editable;
    DatePicked _onDatePicked;
    QPointer<CustomExpansionController> _controller;
    CustomExpansionField *_field = nullptr;
    QCalendarWidget *_picker = nullptr;
};
