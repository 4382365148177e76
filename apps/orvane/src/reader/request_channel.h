#pragma once

#include <qor_core_support/x_file.h>

#include <memory>
#include <variant>

/// Asks the worker for the header row of every sheet.
struct ExcelWorkerMessageHeaders
{
    XFile file;
};

/// Asks the worker for every data row of every sheet.
struct ExcelWorkerMessageCells
{
    XFile file;
};

using ExcelWorkerMessage = std::variant<ExcelWorkerMessageHeaders, ExcelWorkerMessageCells>;

/// The sending end of a worker's request channel. Sending after the worker has ended does
/// nothing. Copies send to the same worker.
class RequestChannel
{
public:
    void send(const ExcelWorkerMessage &message) const;

    struct Mailbox;
    explicit RequestChannel(std::shared_ptr<Mailbox> mailbox)
        : _mailbox(std::move(mailbox))
    {
    }

private:
    std::shared_ptr<Mailbox> _mailbox;
};
