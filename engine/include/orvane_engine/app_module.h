#pragma once

// The contract between the engine and an application module: the module exports one entry,
// `orvaneAppMain`, with C linkage, which the engine calls once on the UI thread.

#include <orvane_engine/messenger.h>

#include <QStringList>
#include <QWidget>

/// What the engine hands to the application entry. The view and the messenger live as long as
/// the engine; the entry fills the view and returns, the rest runs on the event loop.
struct AppModuleContext
{
    QStringList arguments;
    QString assetsPath;
    Messenger *messenger = nullptr;
    QWidget *view = nullptr;
};

using AppModuleEntry = void (*)(AppModuleContext &context);

inline constexpr char appModuleEntryName[] = "orvaneAppMain";

#define ORVANE_APP_MODULE_ENTRY                                                                    \
    extern "C" Q_DECL_EXPORT void orvaneAppMain(AppModuleContext &context)
