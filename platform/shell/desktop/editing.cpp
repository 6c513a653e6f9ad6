// The editing commands of the predefined menu items, run by the web view
// on its focused frame as the keyboard's shortcuts would.

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/native_window.h"

namespace shell::desktop {
namespace {

const char* webkit_command(EditCommand command) {
  switch (command) {
    case EditCommand::copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case EditCommand::cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case EditCommand::paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case EditCommand::select_all:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case EditCommand::undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case EditCommand::redo:
      return WEBKIT_EDITING_COMMAND_REDO;
  }
  return nullptr;
}

}  // namespace

Result<> edit(PortWindow* window, EditCommand command) {
  if (auto live = window_alive(window); !live) return live;
  const char* name = webkit_command(command);
  if (name == nullptr) return fail("unknown editing command");
  webkit_web_view_execute_editing_command(window->view, name);
  return {};
}

}  // namespace shell::desktop
