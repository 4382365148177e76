#pragma once

#include <QList>

#include <type_traits>

namespace qor_editors {

/// Whether an editor value's alternative is a list, for the visitors that treat lists apart.
template<typename T>
struct IsList : std::false_type
{
};
template<typename T>
struct IsList<QList<T>> : std::true_type
{
};

} // namespace qor_editors
