#pragma once

#include <cstddef>
#include <string_view>

/// One icon name of the icon font and the code point of its glyph.
struct MaterialCodepoint
{
    std::u16string_view name;
    char32_t codepoint;
};

// Generated at configure time from the icon font's own name list.
extern const MaterialCodepoint materialCodepoints[];
extern const std::size_t materialCodepointCount;
