#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

/// The names of an enum declared with ORVANE_ENUM: its type name, its values' names indexed by
/// value, and the value that a name matching none reads as.
template<typename E>
struct EnumNames;

namespace enum_names_detail {

constexpr bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

constexpr std::size_t countNames(std::u16string_view list)
{
    std::size_t count = 1;
    for (char16_t c : list)
        count += c == u',' ? 1 : 0;
    return count;
}

/// Splits the stringised enumerator list. A trailing underscore marks an enumerator whose name
/// is a C++ keyword (`delete_` is named "delete").
template<std::size_t N>
constexpr std::array<QStringView, N> splitNames(std::u16string_view list)
{
    std::array<QStringView, N> names {};
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t end = list.find(u',', start);
        if (end == std::u16string_view::npos)
            end = list.size();
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && isBlank(list[first]))
            ++first;
        while (last > first && isBlank(list[last - 1]))
            --last;
        if (last > first && list[last - 1] == u'_')
            --last;
        names[i] = QStringView(list.data() + first, qsizetype(last - first));
        start = end + 1;
    }
    return names;
}

} // namespace enum_names_detail

/// Declares `enum class Name { values... }` together with its names, so that the values, their
/// names, the text form "Name.value" and the name lookup with its fallback have one source.
/// Use at global scope.
#define ORVANE_ENUM(Name, Fallback, ...)                                                         \
    enum class Name { __VA_ARGS__ };                                                           \
    template<>                                                                                 \
    struct EnumNames<Name>                                                                     \
    {                                                                                          \
        static constexpr QStringView typeName = u"" #Name;                                     \
        static constexpr std::u16string_view list = u"" #__VA_ARGS__;                          \
        static constexpr std::size_t count = enum_names_detail::countNames(list);              \
        static constexpr std::array<QStringView, count> names =                                \
            enum_names_detail::splitNames<count>(list);                                        \
        static constexpr Name fallback = Name::Fallback;                                       \
    }

/// Number of values of the enum.
template<typename E>
inline constexpr std::size_t enumCount = EnumNames<E>::count;

/// Every value in declared order.
template<typename E>
[[nodiscard]] constexpr std::array<E, EnumNames<E>::count> enumValues()
{
    std::array<E, EnumNames<E>::count> values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = E(i);
    return values;
}

/// The value's name, for example "pending".
template<typename E>
[[nodiscard]] constexpr QStringView enumNameView(E value)
{
    return EnumNames<E>::names[std::size_t(value)];
}

template<typename E>
[[nodiscard]] QString enumName(E value)
{
    return enumNameView(value).toString();
}

/// The value's text form, for example "MappingSourceStates.pending".
template<typename E>
[[nodiscard]] QString enumText(E value)
{
    return EnumNames<E>::typeName.toString() + u'.' + enumNameView(value);
}

/// The first value whose name equals `name` in the given case sensitivity, if any.
template<typename E>
[[nodiscard]] std::optional<E> findEnumByName(QStringView name,
                                              Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const auto &names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, cs) == 0)
            return E(i);
    }
    return std::nullopt;
}

/// The first value whose name equals `name` exactly (case matters), else the enum's fallback.
template<typename E>
[[nodiscard]] E enumFromName(QStringView name)
{
    return findEnumByName<E>(name).value_or(EnumNames<E>::fallback);
}
