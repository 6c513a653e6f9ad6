// run on the recording test port: the facilities in order, the context from its
// thread, and setup; and each way the start fails.

#include "src/lib/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <limits>
#include <new>
#include <source_location>

#include "context/must.h"
#include "platform/shell/runtime/runtime.h"
#include "platform/shell/test_port/driver.h"
#include "src/lib/service_urls.h"

#if defined(__SANITIZE_ADDRESS__)
#define SORBENTA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORBENTA_UNDER_ASAN 1
#endif
#endif

namespace sorbenta {
namespace {

TEST(Run, AppendsFacilitiesInOrderBuildsTheContextAndSetsUp) {
  run({"/usr/bin/sorbenta", "sorbenta://inbox/3"}, shell::test_port::backend());
  const auto app = shell::test_port::last_built_app();
  ASSERT_TRUE(app);
  const auto& entries = shell::test_port::journal(*app);
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 5),
            (std::vector<std::string>{"facility single-instance", "facility deep-link", "facility notification",
                                      "facility opener", "setup"}));
  EXPECT_EQ(shell::test_port::opener_intercepts_links(*app), true);
  EXPECT_EQ(shell::context(*app).config.identifier, "org.morvane.sorbenta");
  EXPECT_EQ(shell::test_port::window_record(*app, "main")->scripts.size(), 2u);

  // The second-launch callback is the program's.
  shell::test_port::second_launch(*app, {"/usr/bin/sorbenta", "--x", "sorbenta://inbox/4"}, "/");
  EXPECT_EQ(shell::test_port::window_record(*app, "main")->scripts.back(),
            "window.location.replace(\"" + std::string(conversation_page_url_prefix) + "4\");");
}

// The recording backend, telling each step of the application on standard
// error as it comes: a death test's pattern then shows which steps ran.
std::shared_ptr<const shell::Backend> telling_backend(shell::test_port::Failures failures = {}) {
  auto backend = std::make_shared<shell::Backend>(*shell::test_port::backend(std::move(failures)));
  backend->observe_step = [observe = backend->observe_step](const shell::AppHandle& app, std::string_view step) {
    shell::write_error_line("step " + std::string(step));
    return observe(app, step);
  };
  return backend;
}

const std::vector<std::string> program_only{"/usr/bin/sorbenta"};

// Every failed start is a fatal stop with exit code 101 and its own lines on
// standard error, and nothing of the application starts after it.
TEST(RunDeath, FailedStartsEndWith101AndTheirLines) {
  struct Case {
    const char* what;
    std::function<void()> start;
    const char* standard_error;  // the whole of it
  };
  const Case cases[] = {
      {"a context build that panics",
       [] {
         run_with_context_thread(program_only, telling_backend(),
                                 {.body = [](context::StaticAssetMap) -> shell::AppContext {
                                   panic_on_failure("parse the development URL", "invalid host",
                                                    std::source_location::current());
                                 }});
       },
       "^thread 'create-app-context' panicked: a step that must succeed failed: parse the development URL: "
       "invalid host \\([^\n]*run_test.cpp:[0-9]+\\)\n"
       "the generated application context panicked during its creation\n$"},
      {"a context thread that can't be started",
       [] { run_with_context_thread(program_only, telling_backend(), {.stack_size = 1}); },
       "^thread 'main' panicked: unable to create thread with 8MiB stack: Invalid argument\n$"},
      {"an application that can't be built",
       [] { run(program_only, telling_backend({.facilities = {"notification"}})); },
       "^step facility single-instance\nstep facility deep-link\nstep facility notification\n"
       "thread 'main' panicked: error while running the sorbenta application: "
       "the facility \"notification\" could not be initialised\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(c.start(), testing::ExitedWithCode(101), c.standard_error);
  }
}

// Exhausted memory while the context is built is no panic: no report of the
// context thread, no line of run, no exit code 101, but one line and an
// abort at the allocation that failed.
TEST(RunDeath, ExhaustedMemoryWhileTheContextIsBuiltAbortsAtOnce) {
#ifdef SORBENTA_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer's allocator reports a failed allocation itself and never calls the "
                  "program's allocation-failure handler";
#else
  EXPECT_EXIT(run_with_context_thread(program_only, telling_backend(),
                                      {.body = [](context::StaticAssetMap) -> shell::AppContext {
                                        void* volatile block = ::operator new(std::numeric_limits<std::size_t>::max() / 2);
                                        ::operator delete(block);
                                        return {};
                                      }}),
              testing::KilledBySignal(SIGABRT), "^memory allocation failed\n$");
#endif
}

}  // namespace
}  // namespace sorbenta
