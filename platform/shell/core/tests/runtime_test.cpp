// Threads with a chosen stack, panics, fatal stops and the callback guard.

#include "platform/shell/runtime/runtime.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <new>
#include <stdexcept>

#include "platform/shell/core/guard.h"

namespace shell {
namespace {

TEST(Runtime, ThreadRunsWithTheRequestedStackAndName) {
  constexpr std::size_t eight_mib = 8u << 20;
  // The second argument is the requested stack size; the body reads its actual stack size back
  // through pthread_getattr_np.
  auto handle = spawn_thread<std::size_t>("create the context", eight_mib, [] {
    EXPECT_EQ(current_thread_name(), "create the context");
    pthread_attr_t attributes;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &size);
      pthread_attr_destroy(&attributes);
    }
    return size;
  });
  ASSERT_TRUE(handle);
  const auto size = join_thread(std::move(*handle));
  ASSERT_TRUE(size);
  EXPECT_GE(*size, eight_mib);
  // The stack may be rounded up, so anything from the request up to one MiB more is accepted.
  EXPECT_LT(*size, eight_mib + (1u << 20));
  // The calling thread's own name is unaffected by the spawn.
  EXPECT_EQ(current_thread_name(), "main");
}

TEST(Runtime, PanicsAndExceptionsFailTheJoinWithAReport) {
  testing::internal::CaptureStderr();
  // Both bodies are typed to return int but never return; their failures must show in
  // join_thread's result.
  auto panicking = spawn_thread<int>("worker", 1u << 20, []() -> int { panic("broken"); });
  auto throwing = spawn_thread<int>("thrower", 1u << 20, []() -> int { throw std::runtime_error("bad"); });
  ASSERT_TRUE(panicking && throwing);
  EXPECT_FALSE(join_thread(std::move(*panicking)));
  EXPECT_FALSE(join_thread(std::move(*throwing)));
  const std::string report = testing::internal::GetCapturedStderr();
  // A report names the thread, and for an exception that is not a panic it puts "uncaught
  // exception: " before what().
  EXPECT_NE(report.find("thread 'worker' panicked: broken\n"), std::string::npos);
  EXPECT_NE(report.find("thread 'thrower' panicked: uncaught exception: bad\n"), std::string::npos);
}

TEST(Runtime, ImpossibleStackSizeIsAnError) {
  // A one-byte stack cannot be created, so the spawn returns a failure.
  EXPECT_FALSE(spawn_raw_thread("tiny", 1, [] {}));
}

TEST(RuntimeDeath, FatalStopWritesMessageAndErrorThenExits101) {
  // With an error, fatal_stop writes a main-thread panic line; with a message alone, it writes
  // just the message and a newline. Both exit with 101.
  EXPECT_EXIT(fatal_stop("Failed to setup app", "no window"), testing::ExitedWithCode(101),
              "thread 'main' panicked: Failed to setup app: no window");
  EXPECT_EXIT(fatal_stop("invalid desktop START_URL"), testing::ExitedWithCode(101), "invalid desktop START_URL\n");
}

TEST(RuntimeDeath, EscapedCallbackExceptionsStopWith101) {
  EXPECT_EXIT(core::call_guarded([] { throw std::logic_error("oops"); }), testing::ExitedWithCode(101),
              "panicked: uncaught exception: oops");
  EXPECT_EXIT(core::call_guarded([] { panic("from callback"); }), testing::ExitedWithCode(101),
              "thread 'main' panicked: from callback");
  // When nothing is thrown, call_guarded returns the callback's value unchanged.
  EXPECT_EQ(core::call_guarded([](int x) { return x + 1; }, 1), 2);
}

// A std::bad_alloc that reaches a thread's body or the callback guard is
// exhausted memory, not a panic: one line, then an abort, never exit code 101.
TEST(RuntimeDeath, EscapedBadAllocAbortsWithoutAPanic) {
  // The anchored pattern requires exactly that one line on stderr and nothing else.
  EXPECT_EXIT(core::call_guarded([] { throw std::bad_alloc(); }), testing::KilledBySignal(SIGABRT),
              "^memory allocation failed\n$");
  EXPECT_EXIT(
      {
        auto thread = spawn_thread<int>("worker", 1u << 20, []() -> int { throw std::bad_alloc(); });
        if (thread) (void)join_thread(std::move(*thread));
      },
      testing::KilledBySignal(SIGABRT), "^memory allocation failed\n$");
}

TEST(Runtime, ArgumentsKeepOrderAndSkipInvalidUtf8) {
  char program[] = "/usr/bin/sorbenta";
  char good[] = "sorbenta://inbox/1";
  char bad[] = "\xff\xfe";
  char surrogate[] = "\xed\xa0\x80";
  char accented[] = "caf\xc3\xa9";
  char* argv[] = {program, good, bad, surrogate, accented, nullptr};
  // argc is 5, which leaves out the trailing null. The bad and surrogate arguments are dropped,
  // and the others keep their order.
  EXPECT_EQ(process_arguments(5, argv), (std::vector<std::string>{"/usr/bin/sorbenta", "sorbenta://inbox/1", "caf\xc3\xa9"}));
  EXPECT_FALSE(current_directory().empty());
}

}  // namespace
}  // namespace shell
