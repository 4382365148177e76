// A real fields controller over a small workbook and a real store, and the server as fake
// clients, one per group, whose pages the test sets.
#pragma once

#include "../../../import/test/fields_fixture.h"

#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <local_data/mapping_progress_manager.h>
#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_transaction_client_test/fake_transaction_client.h>
#include <sqlite_access/sqlite_database.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace viewer_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using fields_test::Rows;

/// Writes the rows as texts, but the cells of `dateTimeColumn` below the header that read as
/// "yyyy-MM-dd HH:mm" as date-time numbers in that format, as a program's export has them.
inline void writeWorkbook(
    const QString &path, const Rows &rows, std::optional<size_t> dateTimeColumn = std::nullopt)
{
    lxw_workbook *workbook = workbook_new(path.toUtf8().constData());
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *dateTimeFormat = workbook_add_format(workbook);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm");
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            if (text.isEmpty())
                continue;
            const QDateTime when = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm"_s);
            if (r > 0 && c == dateTimeColumn && when.isValid()) {
                lxw_datetime cell {when.date().year(), when.date().month(), when.date().day(),
                    when.time().hour(), when.time().minute(), 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &cell, dateTimeFormat);
            } else {
                worksheet_write_string(
                    sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
            }
        }
    }
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

inline bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 20s)
{
    return QTest::qWaitFor(done, int(limit.count()));
}

inline const QStringList header
    = {u"Order"_s, u"Date"_s, u"Type"_s, u"From"_s, u"To"_s, u"Status"_s, u"Qty"_s, u"Note"_s};

inline ColumnMapping mapping(const QString &field, int column)
{
    return ColumnMapping(field, mappingTypeOf(field, EntityTypes::transaction),
        EntityTypes::transaction, column, header.value(column));
}

/// A server shipment at the receiving depot of the fixture's inbound groups.
inline Transaction shipment(const QString &id, const QString &date = u"05-03-2024"_s)
{
    return Transaction::create(id, u"Server "_s + id, TransactionTypes::inboundShipment,
        TransactionCreateArgs {
            .content = std::nullopt, .date = date, .status = TransactionStatuses::created});
}

class ViewerFixture : public fields_test::FieldsFixture
{
protected:
    void SetUp() override
    {
        FieldsFixture::SetUp();
        _appData.setRelations({fields_test::acmeRelation()});
        _mappings = {mapping(u"id"_s, 0), mapping(u"date"_s, 1), mapping(u"type"_s, 2),
            mapping(u"sender"_s, 3), mapping(u"receiver"_s, 4), mapping(u"status"_s, 5)};
        makeFields();
    }

    void TearDown() override
    {
        waitUntil([this] { return _fields->storesAreReady(); }, 5s);
        // Let detached lookups of the store end before the controller goes.
        waitUntil([] { return false; }, 50ms);
        FieldsFixture::TearDown();
    }

    // Reads the rows (after the header) as source "7" and loads every mapped field's values.
    // `dateTimeColumn`: see writeWorkbook.
    void readSource(const Rows &data, std::optional<size_t> dateTimeColumn = std::nullopt)
    {
        const QString path = _folder.filePath(u"source.xlsx"_s);
        writeWorkbook(path, fields_test::withHeader(header, data), dateTimeColumn);
        readSourceAt(path, u"7"_s);
        for (const ColumnMapping &column : _mappings)
            testing_support::await(
                _fields->getValuesController(column.fieldName(), column.entityType())
                    ->loadValues());
        ASSERT_TRUE(waitUntil([this] { return _fields->storesAreReady(); }));
    }

    // A client for the group's import whose page is what `_pages` holds for the group then.
    std::shared_ptr<TransactionClient> clientFor(qsizetype index)
    {
        auto client = std::make_shared<FakeTransactionClient>();
        client->setPage(_pages.value(index));
        if (_fetchDelayMs > 0)
            client->delay(u"fetchPaginated"_s, _fetchDelayMs);
        _clients.insert(index, client);
        return client;
    }

    // How many times the group's import asked the server for its candidates.
    int fetchesOf(qsizetype index) const
    {
        const std::shared_ptr<FakeTransactionClient> client = _clients.value(index);
        return client ? int(client->operations().count(u"fetchPaginated"_s)) : 0;
    }

    QCoro::Task<MappingProgress> storedProgress(qsizetype index)
    {
        return _fields->getMappingProgress(index);
    }

    QHash<qsizetype, QList<Transaction>> _pages;
    QHash<qsizetype, std::shared_ptr<FakeTransactionClient>> _clients;
    int _fetchDelayMs = 0;
};

// Inbound groups received at Acme Yard (loc-2).
inline std::vector<QString> inbound(const QString &order, const QString &date = u"05-03-2024"_s)
{
    return {order, date, u"inboundShipment"_s, u"Acme Depot"_s, u"loc-2"_s, u"created"_s};
}

} // namespace viewer_test
