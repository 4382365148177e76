#include "shared_texts_p.h"

#include "text_keys_p.h"

namespace xlsx_detail {

struct SharedTexts::Slot
{
    QString text;
    std::uint8_t length = 0xff; // matches no text
    char key[kMaxTextKey] = {};
};

namespace {
constexpr std::size_t kSharedLocks = 64; // slots share a lock by their index's low bits

// One slot for every 4 KB of the sheet, from 256 to 16,384, a power of two.
std::size_t sharedSlotsFor(qint64 sheetBytes)
{
    std::size_t slots = 256;
    while (slots < 16384 && qint64(slots) * 4096 < sheetBytes)
        slots *= 2;
    return slots;
}
} // namespace

SharedTexts::SharedTexts(std::size_t slots)
    : _slots(std::make_unique<Slot[]>(slots))
    , _locks(std::make_unique<std::mutex[]>(kSharedLocks))
    , _slotMask(slots - 1)
{ }

SharedSheetTexts::SharedSheetTexts(qint64 sheetBytes)
    : numbers(sharedSlotsFor(sheetBytes))
    , texts(sharedSlotsFor(sheetBytes))
{ }

SharedTexts::~SharedTexts() = default;

bool SharedTexts::find(std::string_view key, QString *text)
{
    if (key.size() > kMaxTextKey)
        return false;
    const std::size_t at = textKeyHash(key) & _slotMask;
    std::lock_guard lock(_locks[at & (kSharedLocks - 1)]);
    const Slot &slot = _slots[at];
    if (slot.length != key.size() || std::memcmp(slot.key, key.data(), key.size()) != 0)
        return false;
    share(text, slot.text);
    return true;
}

void SharedTexts::remember(std::string_view key, const QString &text)
{
    if (key.size() > kMaxTextKey)
        return;
    const std::size_t at = textKeyHash(key) & _slotMask;
    QString replaced;
    std::lock_guard lock(_locks[at & (kSharedLocks - 1)]);
    Slot &slot = _slots[at];
    slot.length = static_cast<std::uint8_t>(key.size());
    std::memcpy(slot.key, key.data(), key.size());
    replaced.swap(slot.text); // released once the lock is
    share(&slot.text, text);
}

} // namespace xlsx_detail
