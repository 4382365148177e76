/*
 * Shows a shipment as two editor columns with the action buttons below the right one, and tells
 * how the model is doing: an error text in place of the content, a notice after a save, a spinner
 * during a call. The constructor builds the widgets without a model; start() finds it once there
 * is a parent. From then on refresh() works out the whole state anew from the model, keeping only
 * the spinner between runs.
 */
#include "qor_shipments/transaction_detail.h"

#include <qor_shipments/action_buttons_column.h>
#include <qor_shipments/shipment_detail_column.h>
#include <qor_shipments/shipment_detail_model.h>

#include <qor_elements/qor_spinner_overlay.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_shipments {

namespace {

using Parts = EditorElements;

constexpr qreal kSpinnerSize = 100;
constexpr qreal kSpinnerBlur = 2;
constexpr int kMargin = 12;

} // namespace

QorTransactionDetail::QorTransactionDetail(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] {
        if (!_started && parentWidget())
            start();
    });
    // Holds two pages, content and error, of which one shows at a time. The content is added first
    // and is therefore current until refresh() chooses.
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);

    _content = new QWidget(this);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _notice = new QLabel(QString::fromUtf8(savedText), _content);
    _notice->setObjectName(u"transactionDetailNotice"_s);
    _notice->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin / 2);
    _notice->hide();
    column->addWidget(_notice);
    auto *row = new QHBoxLayout();
    column->addLayout(row, 1);
    row->setContentsMargins(kMargin, 0, kMargin, kMargin);
    row->setSpacing(kMargin);
    _left = new QorShipmentDetailColumn({Parts::status, Parts::date, Parts::sender, Parts::receiver, Parts::content,
                                            Parts::additionalFields, Parts::cc, Parts::transporter},
        2, true, _content);
    // The stretch factors of 2 here and 1 for the right side share the width about two to one: 900
    // free pixels become roughly 600 and 300, as far as the minimum sizes allow.
    row->addWidget(_left, 2);
    auto *right = new QWidget(_content);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(kMargin);
    _right = new QorShipmentDetailColumn({Parts::reference, Parts::attachments, Parts::log}, 1, false, right);
    rightLayout->addWidget(_right, 1);
    _actions = new ActionButtonsColumn(right);
    rightLayout->addWidget(_actions);
    row->addWidget(right, 1);
    _stack->addWidget(_content);

    _error = new QLabel(QString::fromUtf8(errorText), this);
    _error->setAlignment(Qt::AlignCenter);
    _error->setObjectName(u"transactionDetailError"_s);
    _stack->addWidget(_error);
}

QorTransactionDetail::~QorTransactionDetail() = default;

QorSpinnerOverlay *QorTransactionDetail::spinner() const
{
    return _spinner;
}

void QorTransactionDetail::start()
{
    _started = true;
    _model = Scope::watch<ShipmentDetailModel>(this, &QorTransactionDetail::refresh);
    refresh();
}

void QorTransactionDetail::refresh()
{
    const bool failed = _model && _model->hasError();
    _stack->setCurrentWidget(failed ? static_cast<QWidget *>(_error) : _content);
    // A call in progress rules the notice out and an error rules out both, so notice and spinner
    // never show together.
    const bool saved = !failed && _model && _model->isSaved() && !_model->callInProgress();
    if (saved) {
        // The theme is read each time the notice is about to show, so its font and colour are
        // those in force then.
        const AppTheme &theme = currentTheme(this);
        _notice->setFont(theme.textTheme.bodyMedium.font);
        QPalette palette = _notice->palette();
        palette.setColor(QPalette::WindowText, theme.colorScheme.primary);
        _notice->setPalette(palette);
    }
    _notice->setVisible(saved);
    const bool busy = !failed && _model && _model->callInProgress();
    // A refresh during the same call finds the spinner in place and leaves it running.
    if (busy && !_spinner) {
        _spinner = new QorSpinnerOverlay(kSpinnerSize, kSpinnerBlur, _content);
        // No layout manages the spinner, so it is sized by hand to cover the content and raised
        // above it.
        _spinner->setGeometry(_content->rect());
        _spinner->show();
        _spinner->raise();
    } else if (!busy && _spinner) {
        // Deletion waits for the event loop, so the spinner is hidden at once; clearing the
        // pointer lets the next call create a new one.
        _spinner->hide();
        _spinner->deleteLater();
        _spinner = nullptr;
    }
}

} // namespace qor_shipments
