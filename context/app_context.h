#pragma once
// The application context: built once at start, on a thread of its own, and
// handed whole to the shell.

#include "context/assets/embedded_assets.h"
#include "platform/shell/types/context.h"

// Builds the record, with a heap copy of the embedded asset object; every
// failure inside is a panic of the calling thread.
shell::AppContext build_app_context(const context::StaticAssetMap& assets = context::embedded_asset_map());

// The body of the context-creation thread: builds the record around the
// asset object moved into the thread and returns it.
shell::AppContext context_thread_body(context::StaticAssetMap assets);
