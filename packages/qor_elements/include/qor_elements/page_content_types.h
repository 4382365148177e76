#pragma once

#include <qor_elements/element_shape.h>

#include <general_entities/display_content.h>

#include <QCoro/QCoroTask>

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The inputs of the page content views. The views never read data themselves: every value is
// asked of these callbacks, lazily, for the rows that are laid out or painted.

/// Key → the text to show for a record of one row.
using ValueTextCallback = std::function<QString(const QString &key)>;
/// Key → the colour of a record of one row; no colour keeps the style's.
using ColorCallback = std::function<std::optional<QColor>(const QString &key)>;
/// (row, key) forms of the two, which the list and the table bind to a row.
using IndexedValueTextCallback = std::function<QString(int index, const QString &key)>;
using IndexedColorCallback = std::function<std::optional<QColor>(int index, const QString &key)>;

/// The records, one per column, asked again at every build.
using ColumnsCallback = std::function<QList<DisplayContent>()>;
using ItemCountCallback = std::function<int()>;
/// Called with the last fully visible row after every scroll, resize or change of the rows.
using VisibleItemCallback = std::function<void(int index)>;
/// Started by the refresh action, which does not wait for it.
using RefreshCallback = std::function<QCoro::Task<>()>;
using TapCallback = std::function<QCoro::Task<>(int index)>;
using GroupCaptionCallback = std::function<QString(int index)>;
using HeaderShapeBuilder = std::function<HeaderShape(int index)>;
