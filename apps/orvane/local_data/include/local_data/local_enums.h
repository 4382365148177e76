#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

enum class ImportedFileStates { added, mapped, deleted, ingested, processed };
enum class MappingSourceStates { unset, used, pending, mapped };
enum class MappingProgressStates { mapped, uploaded, ignored };
enum class EntityTypes { placeholder, transaction, itemContents };
enum class ValueMapStates { unset, prefilled, selected, ignored, editing };

/// The one description of a stored enum: its name, its values' names indexed by value, and the
/// value that a name matching none reads as.
template<typename E>
struct LocalEnum;

template<>
struct LocalEnum<ImportedFileStates>
{
    static constexpr QStringView typeName = u"ImportedFileStates";
    static constexpr std::array<QStringView, 5> names {
        u"added", u"mapped", u"deleted", u"ingested", u"processed"};
    static constexpr ImportedFileStates fallback = ImportedFileStates::added;
    static_assert(names.size() == std::size_t(ImportedFileStates::processed) + 1);
};

template<>
struct LocalEnum<MappingSourceStates>
{
    static constexpr QStringView typeName = u"MappingSourceStates";
    static constexpr std::array<QStringView, 4> names {u"unset", u"used", u"pending", u"mapped"};
    static constexpr MappingSourceStates fallback = MappingSourceStates::unset;
    static_assert(names.size() == std::size_t(MappingSourceStates::mapped) + 1);
};

template<>
struct LocalEnum<MappingProgressStates>
{
    static constexpr QStringView typeName = u"MappingProgressStates";
    static constexpr std::array<QStringView, 3> names {u"mapped", u"uploaded", u"ignored"};
    static constexpr MappingProgressStates fallback = MappingProgressStates::mapped;
    static_assert(names.size() == std::size_t(MappingProgressStates::ignored) + 1);
};

template<>
struct LocalEnum<EntityTypes>
{
    static constexpr QStringView typeName = u"EntityTypes";
    static constexpr std::array<QStringView, 3> names {
        u"placeholder", u"transaction", u"itemContents"};
    static constexpr EntityTypes fallback = EntityTypes::placeholder;
    static_assert(names.size() == std::size_t(EntityTypes::itemContents) + 1);
};

template<>
struct LocalEnum<ValueMapStates>
{
    static constexpr QStringView typeName = u"ValueMapStates";
    static constexpr std::array<QStringView, 5> names {
        u"unset", u"prefilled", u"selected", u"ignored", u"editing"};
    static constexpr ValueMapStates fallback = ValueMapStates::unset;
    static_assert(names.size() == std::size_t(ValueMapStates::editing) + 1);
};

/// The value's name as stored, for example "pending".
template<typename E>
[[nodiscard]] QString enumName(E value)
{
    return LocalEnum<E>::names[std::size_t(value)].toString();
}

/// The value's text form, for example "MappingSourceStates.pending".
template<typename E>
[[nodiscard]] QString enumText(E value)
{
    return LocalEnum<E>::typeName.toString() + u'.' + enumName(value);
}

/// The first value whose name equals `name` exactly (case matters), else the enum's fallback.
template<typename E>
[[nodiscard]] E enumFromName(QStringView name)
{
    const auto &names = LocalEnum<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return E(i);
    }
    return LocalEnum<E>::fallback;
}

[[nodiscard]] inline EntityTypes nameToEntityType(QStringView name)
{
    return enumFromName<EntityTypes>(name);
}

[[nodiscard]] inline MappingProgressStates nameToMappingProgressState(QStringView name)
{
    return enumFromName<MappingProgressStates>(name);
}
