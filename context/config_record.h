#pragma once
// The configuration record of the application context: identity, build and
// bundle settings, and the deep-link plug-in's settings.

#include "platform/shell/types/context.h"

// Panics the calling thread when the development URL does not parse.
shell::ConfigRecord build_config_record();

// The deep-link plug-in's settings: {"desktop": {"schemes": ["sorbenta"]}}.
shell::PluginConfigMap build_plugin_config_map();
