#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

namespace xlsx_detail {

/// Short texts the scanners of one sheet share, by their bytes: a text a scanner's own table of
/// recent texts lost or never had is looked up here before it is made, so that a value
/// repeating down the sheet is one text however many threads read it.
class SharedTexts
{
public:
    /// A table of `slots` texts, a power of two.
    explicit SharedTexts(std::size_t slots);
    ~SharedTexts();
    SharedTexts(const SharedTexts &) = delete;
    SharedTexts &operator=(const SharedTexts &) = delete;

    /// Gives the text known for `key` in `text`; false when there is none.
    [[nodiscard]] bool find(std::string_view key, QString *text);
    void remember(std::string_view key, const QString &text);

    struct Slot;

private:
    std::unique_ptr<Slot[]> _slots;
    std::unique_ptr<std::mutex[]> _locks;
    std::size_t _slotMask;
};

/// What the scanners of one sheet share: the numbers' texts by kind and stored text, and the
/// other texts by their bytes.
struct SharedSheetTexts
{
    /// Tables in proportion to a sheet of `sheetBytes`: a small sheet has few texts to share.
    explicit SharedSheetTexts(qint64 sheetBytes);

    SharedTexts numbers;
    SharedTexts texts;
};

} // namespace xlsx_detail
