/*
 * Exports the marked symbols while the engine library builds, imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#ifdef orvane_engine_EXPORTS
#define ORVANE_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_ENGINE_EXPORT Q_DECL_IMPORT
#endif
