#pragma once
// The application context: built once at start, on a thread of its own, and
// handed whole to the shell.

#include "platform/shell/context.h"

// Builds the record; every failure inside is a panic of the calling thread.
shell::AppContext build_app_context();

// The body of the context-creation thread: builds the record and returns it.
shell::AppContext context_thread_body();
