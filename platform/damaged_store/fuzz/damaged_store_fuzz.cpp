// Any bytes as a store's file: a defined verdict, never a crash, and a file
// that is there is never taken for a missing one.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/damaged_store/damaged_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/damaged-store-fuzz-XXXXXX";
    return std::string(::mkdtemp(pattern));
  }();
  const std::string store = folder + "/store.sqlite";
  for (const char* ending : {"", "-journal", "-wal", "-shm"}) ::unlink((store + ending).c_str());
  FILE* file = std::fopen(store.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  if (damaged_store::check(store).health == damaged_store::Health::absent) __builtin_trap();
  return 0;
}
