/*
 * Assembles and runs the application. It appends the shell's facilities and the setup hook, and
 * lets a second launch hand over early. It then builds the application context on a thread with
 * its own stack while the port loads, joins that thread and enters the event loop. Any failure
 * along the way ends the process.
 */
#include "src/lib/run.h"

#include "context/app_context.h"
#include "context/identity.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/runtime/runtime.h"
#include "platform/shell/startup/startup.h"
#include "src/lib/deep_link_sources.h"
#include "src/lib/setup.h"

namespace sorbenta {

void run(std::vector<std::string> arguments, std::shared_ptr<const shell::Backend> backend) {
  // The default settings: the 8 MiB stack and context_thread_body.
  run_with_context_thread(std::move(arguments), std::move(backend), ContextThreadSettings{});
}

void run_with_context_thread(std::vector<std::string> arguments, std::shared_ptr<const shell::Backend> backend,
                             ContextThreadSettings context_thread) {
  shell::AppBuilder builder = shell::app_builder_default();
  builder.arguments = std::move(arguments);
  builder.backend = std::move(backend);
  shell::append_facility(builder, shell::single_instance_facility(on_second_instance));
  shell::append_facility(builder, shell::deep_link_facility());
  shell::append_facility(builder, shell::notification_facility());
  shell::append_facility(builder, shell::opener_facility(/*intercept_links=*/true));
  shell::set_setup_hook(builder, setup_app);
  // A second launch hands over here, before it builds a context it would
  // not use.
  shell::claim_single_instance_early(builder, std::string(identifier_text));

  // The asset map and the body are moved into the thread's routine, which owns them from then on.
  context::StaticAssetMap assets = context::embedded_asset_map();
  auto thread = shell::spawn_thread<shell::AppContext>(
      std::string(context_thread_name), context_thread.stack_size,
      [assets = std::move(assets), body = std::move(context_thread.body)] { return body(assets); });
  if (!thread) shell::fatal_stop("unable to create thread with 8MiB stack", shell::describe(thread.error()));
  // The first instance loads the desktop port while the context is built.
  shell::load_port_early(builder);

  // None means the routine panicked; the process exits with the panic code without running the
  // shell.
  std::optional<shell::AppContext> context = shell::join_thread(std::move(*thread));
  if (!context) {
    shell::write_error_line("the generated application context panicked during its creation");
    shell::exit_process(shell::panic_exit_code);
  }

  // build_and_run takes the builder and the context; only its error is fatal.
  if (auto ran = shell::build_and_run(std::move(builder), std::move(*context)); !ran)
    shell::fatal_stop("error while running the sorbenta application", shell::describe(ran.error()));
}

}  // namespace sorbenta
