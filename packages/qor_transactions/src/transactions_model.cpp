/*
 * Loads the transactions of one location page by page request and turns single transactions into
 * list texts and colours. The list itself stays with the host: fetched items go out through
 * _persistTransaction and are read back through _getTransactions. setLocation, setFilter and
 * refreshList all lead to _startFetch, which marks the model busy and detaches the coroutine
 * _fetchData. _generation ties these together: a fetch whose number is no longer current drops its
 * result and leaves the busy flag and failure key to its successor. Listeners are notified when a
 * call starts and when it ends.
 */
#include <qor_transactions/transactions_model.h>

#include <qor_core_support/detach.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/base_address.h>
#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_exceptions/exceptions.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_shared_dependencies/console_logger.h>
#include <qor_themes/material_light.h>
#include <qor_transaction_client/transactions.h>

#include <QPointer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace qor_transactions {

namespace {

/// Items are named in English in the list, whatever the user's language.
const QString itemLanguage = u"en"_s;

/// Shade 500 of the palette's green.
constexpr QRgb amountGreen = 0xFF4CAF50;

// Rethrowing is the way to reach the message inside an exception_ptr. The pointer must not be
// null, because rethrow_exception requires a held exception.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown failure"_s;
    }
}

/// The settings interface offers no theme of its own; the application's settings model builds
/// the kit's default scheme, so the list's colours come from that same builder.
const ColorScheme &listColorScheme()
{
    static const ThemeBuilder builder;
    return builder.materialApp()->colorScheme;
}

/// Integral values keep one decimal ("12.0"), as the service and the import show them.
QString decimalText(double value)
{
    // The shortest form uses the fewest digits that still read back as the same double. So 12
    // gives "12" and becomes "12.0", while 12.5 stays as it is. Exponent forms, "inf" and "nan"
    // are left alone, since an added ".0" would spoil them.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf"_s)
        && !text.contains(u"nan"_s))
        text += u".0"_s;
    return text;
}

// Two copies read "[a, b]" and an empty list reads "[]", so the result is never an empty text.
QString carbonCopiesText(const QList<TransactionCC> &copies)
{
    QStringList parts;
    parts.reserve(copies.size());
    for (const TransactionCC &copy : copies)
        parts << copy.toString();
    return u'[' + parts.join(u", "_s) + u']';
}

// Keeps the first occurrence of a text and the order of the input. The results are appended, so
// anything already in out stays there and is not checked for duplicates.
void uniqueNonEmpty(const QStringList &texts, QStringList &out)
{
    QSet<QString> seen;
    for (const QString &text : texts) {
        if (seen.contains(text))
            continue;
        seen.insert(text);
        if (!text.isEmpty())
            out << text;
    }
}

} // namespace

// Builds a client from the token and delegates to the constructor below, which takes a ready
// client instead.
TransactionsModel::TransactionsModel(GetTransactions getTransactions,
    PersistTransaction persistTransaction, RefreshTransactions refresh, const QString &token,
    QObject *parent)
    : TransactionsModel(std::move(getTransactions), std::move(persistTransaction),
        std::move(refresh), std::make_shared<TransactionClient>(token), parent)
{ }

// The client must not be null, because the methods use it without a check.
TransactionsModel::TransactionsModel(GetTransactions getTransactions,
    PersistTransaction persistTransaction, RefreshTransactions refresh,
    std::shared_ptr<TransactionClient> client, QObject *parent)
    : ChangeNotifier(parent)
    , _getTransactions(std::move(getTransactions))
    , _persistTransaction(std::move(persistTransaction))
    , _refresh(std::move(refresh))
    , _client(std::move(client))
{ }

TransactionsModel::~TransactionsModel() = default;

QString TransactionsModel::locationId() const
{
    return _client->locationId();
}

void TransactionsModel::setLocation(const QString &locationId)
{
    // Setting the same location again starts no fetch; refreshList is the way to reload it.
    if (locationId == _client->locationId())
        return;
    // Has to come before refreshList, because _startFetch reads the location from the client.
    _client->setLocationId(locationId);
    // Whatever is still on its way belongs to the location before.
    ++_generation;
    // Both states are read before they are reset, since the last step needs to know whether
    // listeners were shown a running or failed call.
    const bool wasBusy = _hasCallInProgress;
    const bool hadFailed = hasFailed();
    // A fetch overtaken by the new generation returns without endCall, so its busy flag has to be
    // cleared here. Otherwise a move to an empty location would leave the model busy for good.
    _hasCallInProgress = false;
    _failureKey.clear();
    refreshList();
    // When refreshList started a call, startCall has already notified. This covers the case where
    // none is running afterwards, such as an empty location, but the earlier busy or failed state
    // has just gone.
    if ((wasBusy || hadFailed) && !_hasCallInProgress)
        notifyListeners();
}

void TransactionsModel::refreshList()
{
    _startFetch();
}

// The filter is stored even when no location is set, and then applies to the next fetch.
void TransactionsModel::setFilter(const QorFilterData &filter)
{
    _filter = filter;
    _startFetch();
}

void TransactionsModel::_startFetch()
{
    if (_client->locationId().isEmpty())
        return;
    // Gives this fetch its own number and makes earlier ones stale. If fetch 4 is still waiting
    // when a new filter starts fetch 5, the answer to 4 no longer matches and is dropped.
    const quint64 generation = ++_generation;
    // Must come before the coroutine is started, because that runs at once up to its first
    // suspension. A fetch that ended early would otherwise have its endCall overridden and leave
    // the model busy.
    startCall();
    detach(_fetchData(generation));
}

// Runs in the caller up to the co_await and continues when the answer arrives. The model may be
// deleted or started on another fetch in between, so each return from outside code is followed by
// a check of self and the generation before members are used.
QCoro::Task<> TransactionsModel::_fetchData(quint64 generation)
{
    QPointer<TransactionsModel> self(this);
    // The client goes with the frame, so the request may outlive a model that is deleted.
    const std::shared_ptr<TransactionClient> client = _client;
    // Copied into the frame, so a later setFilter can't alter the request under way.
    const QorFilterData filter = _filter;
    try {
        const PaginatedList<Transaction> page = co_await client->fetchPaginated(filter);
        // self is tested first, because reading _generation on a deleted model would be invalid.
        if (!self || generation != _generation)
            co_return;
        for (const Transaction &transaction : page.items) {
            _persistTransaction(transaction);
            // The host may have moved the model on from inside its callback.
            if (!self || generation != _generation)
                co_return;
        }
    } catch (...) {
        // Also reached when _persistTransaction throws; items handed over before that stay with
        // the host. describe and the logger touch no member, so the failure is logged even for a
        // stale fetch or a deleted model.
        const QString reason = describe(std::current_exception());
        ConsoleLogger().error(u"Fetching the shipment list failed: "_s + reason);
        if (!self || generation != _generation)
            co_return;
        // The host must not take what it holds for the server's answer.
        _failureKey = failureKeyOf(std::current_exception());
    }
    // Success and failure both end here. The failure key is set beforehand, so listeners see it
    // when they are notified.
    endCall();
}

QList<Transaction> &TransactionsModel::transactionList() const
{
    QList<Transaction> &list = _getTransactions();
    // Sorts the host's own list in place, higher dates first. The stable sort keeps entries with
    // equal dates in their existing order, so rows don't jump between calls.
    std::stable_sort(list.begin(), list.end(),
        [](const Transaction &a, const Transaction &b) { return a.date() > b.date(); });
    return list;
}

qsizetype TransactionsModel::currentAmount() const
{
    // Reads the size directly, since counting needs no sorting.
    return _getTransactions().size();
}

QString TransactionsModel::failureDescriptionKey() const
{
    // The description key is derived from the failure key: "error.server_error" gives
    // "error.server_error_descr". Without a failure it stays empty.
    return _failureKey.isEmpty() ? QString() : _failureKey + u"_descr"_s;
}

// Handlers are tried from top to bottom, so the specific kinds stand above APIException, which is
// sorted by status code. Whatever matches none of them, including an unrelated exception from a
// host callback, becomes the internal error key.
QString TransactionsModel::failureKeyOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const HttpTransportException &failure) {
        if (failure.reason() == HttpTransportException::Reason::tls)
            return u"error.certificate_refused"_s;
        // Reached but silent is not "no connection": the sign-in tells it the same way.
        if (failure.reason() == HttpTransportException::Reason::timeout)
            return u"error.server_timeout"_s;
        return u"error.network_connection"_s;
    } catch (const AccessForbiddenException &) {
        return u"error.session_ended"_s;
    } catch (const NotFoundException &) {
        return u"error.access_denied"_s;
    } catch (const RateLimitException &) {
        return u"error.too_many_requests"_s;
    } catch (const APIException &refused) {
        // The client hands most refusals over as an unexpected status.
        switch (refused.statusCode()) {
        case 401:
            return u"error.session_ended"_s;
        case 403:
            return u"error.access_denied"_s;
        case 429:
            return u"error.too_many_requests"_s;
        default:
            return u"error.server_error"_s;
        }
    } catch (const ResponseFormatException &) {
        return u"error.server_error"_s;
    } catch (...) {
        return u"core.internal_error"_s;
    }
}

// The flag and the cleared failure key are set before the callback and the listeners run, so both
// already see the new state.
void TransactionsModel::startCall()
{
    _hasCallInProgress = true;
    _failureKey.clear();
    _refresh({});
    notifyListeners();
}

void TransactionsModel::endCall()
{
    _hasCallInProgress = false;
    notifyListeners();
}

// Gives the cell text for a field. The date is the stored text, not the form the editor shows. The
// switch has no default, so a compiler can warn when a new enumerator lacks a case.
QString TransactionsModel::getTransactionFieldValueAsString(
    const Transaction &transaction, TransactionFields field, const Translate &translate) const
{
    switch (field) {
    case TransactionFields::id:
        return transaction.id();
    case TransactionFields::date:
        return transaction.date();
    case TransactionFields::sender:
        return transaction.sender().companyLocationName();
    case TransactionFields::altSender:
        return transaction.altDeparture().companyLocationName();
    case TransactionFields::receiver:
        return transaction.receiver().companyLocationName();
    case TransactionFields::altReceiver:
        return transaction.altArrival().companyLocationName();
    case TransactionFields::senderLocation:
        return transaction.sender().location().name();
    case TransactionFields::altSenderLocation:
        return transaction.altDeparture().location().name();
    case TransactionFields::receiverLocation:
        return transaction.receiver().location().name();
    case TransactionFields::altReceiverLocation:
        return transaction.altArrival().location().name();
    // The transporter column shows the company and the next one the location, whereas the sender
    // and receiver columns combine both.
    case TransactionFields::transporter:
        return transaction.transporter().company().name();
    case TransactionFields::transporterLocation:
        return transaction.transporter().location().name();
    case TransactionFields::name:
        return transaction.name();
    case TransactionFields::content:
        return buildContentDetails(transaction, translate);
    case TransactionFields::contentSummary:
        return buildContentSummary(transaction.content());
    case TransactionFields::cmrBol:
        return transaction.cmrbol();
    case TransactionFields::note:
        return transaction.note();
    case TransactionFields::number:
        return transaction.number();
    case TransactionFields::orderNumber:
        return transaction.orderNumber();
    case TransactionFields::purchaseReference:
        return transaction.purchaseReference();
    case TransactionFields::transportNumber:
        return transaction.transportNumber();
    case TransactionFields::transportStopNumber:
        return transaction.transportStopNumber();
    case TransactionFields::cc:
    case TransactionFields::carbonCopies:
        return carbonCopiesText(transaction.cc());
    case TransactionFields::amount:
        return QString::number(transaction.amount());
    case TransactionFields::status:
        // The key ends in the enumerator's name, so each status needs a matching translation entry
        // and renaming an enumerator changes the key.
        return translate(u"transaction.field_status_"_s + enumNameView(transaction.status()));
    case TransactionFields::type:
        return enumName(transaction.type());
    case TransactionFields::qord:
        return transaction.qord();
    case TransactionFields::value:
        return decimalText(transaction.value());
    case TransactionFields::contractualParty:
        return transaction.contractualParty().company().name();
    // These fields have no text in the list and are named one by one to keep the switch complete.
    case TransactionFields::contentQuantity:
    case TransactionFields::autoProcess:
    case TransactionFields::hasChildren:
    case TransactionFields::linkedShipments:
    case TransactionFields::attachments:
    case TransactionFields::entityReference:
    case TransactionFields::updatedAt:
    case TransactionFields::createdBy:
    case TransactionFields::logs:
        return {};
    }
    return {};
}

QColor TransactionsModel::getTransactionFieldColor(const AppSettingsModelInterface &settings,
    const Transaction &transaction, TransactionFields field) const
{
    Q_UNUSED(settings);
    Q_UNUSED(transaction);
    const ColorScheme &scheme = listColorScheme();
    switch (field) {
    case TransactionFields::content:
        // Falls back to the normal text colour when the scheme sets no variant, because an invalid
        // colour is no usable cell colour.
        return scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    case TransactionFields::amount:
        return QColor::fromRgba(amountGreen);
    default:
        // The settings interface's status colour is not offered by the application's settings
        // model (it raises), so a status reads like every other cell.
        return scheme.onSurface;
    }
}

// Writes one row per content line with name, condition and number of uids, separated by tabs. Rows
// end in a newline, the last one included. A transaction without usable lines gives an empty text.
QString TransactionsModel::buildContentDetails(
    const Transaction &transaction, const Translate &translate)
{
    QString details;
    for (const ItemContents &line : transaction.getUniqueItemContents()) {
        // Lines without an id are left out of the details, though buildContentSummary would still
        // name them.
        if (line.id().isEmpty())
            continue;
        details += line.item().getName(itemLanguage) + u"\t "_s
            + translate(u"transactions.field_condition_"_s + enumNameView(line.condition()))
            + u"\t "_s + QString::number(line.uids().size()) + u" \n"_s;
    }
    return details;
}

// Joins the item names of all levels, the given lines first and their children after them. With A
// holding C and D, and B holding nothing, the sequence is A, B, "C, D" and an empty text, which
// gives "A, B, C, D". The recursion ends at an empty list, whose empty text is dropped.
QString TransactionsModel::buildContentSummary(const QList<ItemContents> &lines)
{
    QStringList sequence;
    // Each line adds two entries, its name and the summary of its children, so 3 lines need room
    // for 6.
    sequence.reserve(lines.size() * 2);
    for (const ItemContents &line : lines)
        sequence << line.item().getName(itemLanguage);
    for (const ItemContents &line : lines)
        sequence << buildContentSummary(line.children());
    QStringList parts;
    // Duplicates are judged on whole entries, and the summary of a line's children counts as one
    // entry.
    uniqueNonEmpty(sequence, parts);
    return parts.join(u", "_s);
}

} // namespace qor_transactions
