// The program's entry: runs the application with the process's arguments on
// the desktop backend, any escaping exception turned into a fatal stop.

#include "platform/shell/core/guard.h"
#include "platform/shell/loader/desktop_backend.h"
#include "platform/shell/runtime/runtime.h"
#include "src/lib/run.h"

int main(int argc, char** argv) {
  shell::core::call_guarded(sorbenta::run, shell::process_arguments(argc, argv), shell::desktop_backend());
  return 0;
}
