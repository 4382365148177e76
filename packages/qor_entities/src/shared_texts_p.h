#pragma once

#include "qor_entities/json.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

// A page of a collection holds hundreds of thousands of entities, and most of their short texts
// are repeated: the type, material and status texts of core items, the core item inside each
// item, the languages of names, the countries and visibilities of locations. The readers ask for
// these through a small pool of the thread's recent texts, so equal texts share one QString's
// characters instead of each entity holding its own copy. The pool is bounded and starts afresh
// when full, so texts that never repeat only pass through it.
namespace shared_texts {

/// Values made from keys of at most `longestKey` bytes, each made once while the pool holds it:
/// a later equal key gives the same value. Up to `size` values are held; when full the pool
/// starts afresh. A longer key gives a value of its own.
template<typename Value, std::size_t longestKey = 64, std::size_t size = 1024>
class Pool
{
public:
    template<typename Make>
    [[nodiscard]] Value get(std::string_view key, Make make)
    {
        if (key.size() > longestKey)
            return make();
        if (const auto found = _values.find(key); found != _values.end())
            return found->second;
        if (_values.size() >= size)
            _values.clear();
        Value value = make();
        _values.emplace(std::string(key), value);
        return value;
    }

private:
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const
        {
            return std::hash<std::string_view> {}(key);
        }
    };
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> _values;
};

/// The text of a JSON text value, shared with an equal text read before on this thread.
/// Another kind of value raises as json_read::text does.
[[nodiscard]] QString text(const Json &value);
/// As json_read::optionalText, the text shared.
[[nodiscard]] QString optionalText(
    const Json &record, const char *key, const QString &fallback = {});
/// As json_read::textForm, the text shared.
[[nodiscard]] QString textForm(const Json &value);
} // namespace shared_texts

/// A text derived from an entity's fields (a search string) that is made when first asked for
/// and kept from then on, out of line, so an entity that is never searched holds one pointer
/// for it. Entities are shared between threads: two threads that make it at once keep the first.
/// A copy of the entity's data starts without it, so a changed copy makes its own.
class LazyText
{
public:
    LazyText() = default;
    LazyText(const LazyText &) { }
    LazyText &operator=(const LazyText &) = delete;
    ~LazyText() { delete _text.load(std::memory_order_acquire); }

    template<typename Make>
    [[nodiscard]] const QString &get(Make make) const
    {
        // A text built of parts returns a builder that refers to them: it must be made a text
        // before the parts are gone.
        static_assert(std::is_same_v<decltype(make()), QString>);
        if (const QString *made = _text.load(std::memory_order_acquire))
            return *made;
        auto *made = new QString(make());
        const QString *expected = nullptr;
        if (!_text.compare_exchange_strong(
                expected, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
            delete made;
            return *expected;
        }
        return *made;
    }

private:
    mutable std::atomic<const QString *> _text = nullptr;
};
