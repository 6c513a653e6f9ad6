// The program's entry: remembers the arguments, then runs the application
// with any escaping exception turned into a fatal stop.

#include "platform/shell/core/guard.h"
#include "platform/shell/runtime.h"
#include "src/lib/run.h"

int main(int argc, char** argv) {
  shell::set_process_arguments(argc, argv);
  shell::core::call_guarded(run);
  return 0;
}
