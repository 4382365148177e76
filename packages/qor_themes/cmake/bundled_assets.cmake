# The fonts the kit draws with come from the system's font packages and are compiled into the
# library, so the program looks the same wherever it runs. The icon names are read from the
# icon font's own list rather than copied by hand.

set(ORVANE_ICON_FONT
  "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
  CACHE FILEPATH "The Material icon font")
set(ORVANE_ICON_NAMES
  "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"
  CACHE FILEPATH "The icon font's list of names and code points")
set(ORVANE_OPEN_SANS_DIR "/usr/share/fonts/truetype/open-sans"
  CACHE PATH "Folder of the Open Sans fonts")

foreach(required ${ORVANE_ICON_FONT} ${ORVANE_ICON_NAMES} ${ORVANE_OPEN_SANS_DIR}/OpenSans-Regular.ttf)
  if(NOT EXISTS "${required}")
    message(FATAL_ERROR "${required} is missing: run scripts/setup to install the font packages")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVANE_ICON_NAMES})

# Writes `content` to `path` only when it differs, so a new configure rebuilds nothing.
function(_qor_themes_write path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# qor_themes_icon_names(<out-source>): a source that defines the name-to-code-point table.
function(qor_themes_icon_names out)
  file(READ "${ORVANE_ICON_NAMES}" scss)
  string(REGEX MATCHALL "\"[a-z0-9_]+\": *[0-9a-fA-F]+" pairs "${scss}")
  list(LENGTH pairs count)
  if(count LESS 100)
    message(FATAL_ERROR "${ORVANE_ICON_NAMES} lists only ${count} icons")
  endif()
  set(rows "")
  foreach(pair IN LISTS pairs)
    string(REGEX REPLACE "\"([a-z0-9_]+)\": *([0-9a-fA-F]+)" "    {u\"\\1\", 0x\\2}," row "${pair}")
    string(APPEND rows "${row}\n")
  endforeach()
  set(path "${CMAKE_CURRENT_BINARY_DIR}/generated/material_codepoints.cpp")
  _qor_themes_write("${path}"
"// Generated from ${ORVANE_ICON_NAMES}; do not edit.
#include \"material_codepoints_p.h\"

const MaterialCodepoint materialCodepoints[] = {
${rows}};
const std::size_t materialCodepointCount = sizeof(materialCodepoints) / sizeof(materialCodepoints[0]);
")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# qor_themes_font_resources(<out-sources>): the fonts copied into the build tree and compiled
# into the resource "qor_themes_fonts" under :/qor_themes/fonts/.
function(qor_themes_font_resources out)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/fonts")
  set(entries "")
  set(fonts "${ORVANE_ICON_FONT}")
  foreach(name Regular Bold Semibold Light)
    if(EXISTS "${ORVANE_OPEN_SANS_DIR}/OpenSans-${name}.ttf")
      list(APPEND fonts "${ORVANE_OPEN_SANS_DIR}/OpenSans-${name}.ttf")
    endif()
  endforeach()
  foreach(font IN LISTS fonts)
    get_filename_component(name "${font}" NAME)
    configure_file("${font}" "${dir}/${name}" COPYONLY)
    string(APPEND entries "    <file>${name}</file>\n")
  endforeach()
  set(qrc "${dir}/qor_themes_fonts.qrc")
  _qor_themes_write("${qrc}"
"<RCC>
  <qresource prefix=\"/qor_themes/fonts\">
${entries}  </qresource>
</RCC>
")
  qt6_add_resources(sources "${qrc}")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
