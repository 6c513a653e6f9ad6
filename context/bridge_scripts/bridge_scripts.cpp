/*
 * Returns the five static bridge texts, in order, as the context's list.
 */
#include "context/bridge_scripts/bridge_scripts.h"

namespace context {

shell::BridgeScriptList bridge_scripts() { return {bridge_script_texts.begin(), bridge_script_texts.end()}; }

}  // namespace context
