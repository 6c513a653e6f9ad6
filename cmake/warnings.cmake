# Warnings for every target of the project; errors too when SORBENTA_WERROR is on
# (the test script turns it on under CI).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                    -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)
if(SORBENTA_WERROR)
  add_compile_options(-Werror)
endif()

# libstdc++ 12 offers std::expected only where the compiler reports C++20
# concepts in full; clang 16 implements them but still reports the older value.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-macro-redefined -D__cpp_concepts=202002L)
endif()

# The fuzz build instruments every library for coverage, so that libFuzzer
# sees the code under test and not only the fuzz target's own file.
# Undefined behaviour ends the run: it is a finding, not a remark on standard
# error that the fuzzer would not see.
if(SORBENTA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()

if(SORBENTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every first-level folder of the project is an include root: code includes
# "platform/url/url.h", "context/app_context.h", "src/lib/setup.h".
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
