#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// What the sheet's text caches share: how a text is handed to a cell and how its bytes are
// looked up.
namespace xlsx_detail {

// Copy assignment of a QString is a call into Qt, made for nearly every cell; a copy and a
// swap are inlined and hand over the same shared text.
inline void share(QString *to, const QString &from)
{
    QString copy(from);
    to->swap(copy);
}

// Every text cell is looked up, so the key is mixed eight bytes at a time.
inline std::size_t textKeyHash(std::string_view key)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ key.size();
    std::size_t at = 0;
    for (; at + 8 <= key.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + at, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, key.data() + at, key.size() - at);
    hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return std::size_t(hash ^ (hash >> 29));
}

// The longest text looked up by its bytes.
inline constexpr std::size_t kMaxTextKey = 46;

} // namespace xlsx_detail
