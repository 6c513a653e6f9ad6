# Writes the page-side bridge scripts into a C++ source as static texts.
#
#   cmake -DOUTPUT=<file.cpp> -DSCRIPTS=<name>=<file>|<name>=<file>... -P embed_scripts.cmake
#
# The scripts keep the given order. Each becomes an array of character
# literals ('\xHH', so any byte is fine) with a closing zero, and the array
# `bridge_script_texts` refers to them. A script that is empty or does not
# end in a newline stops the build.

string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(arrays "")
set(views "")
foreach(entry IN LISTS scripts)
  string(REGEX MATCH "^([a-z_]+)=(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "bad script entry '${entry}'")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(file "${CMAKE_MATCH_2}")
  file(READ "${file}" hex HEX)
  if(hex STREQUAL "" OR NOT hex MATCHES "0a$")
    message(FATAL_ERROR "${file} must be non-empty and end in a newline")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REPLACE "'\\x0a'," "'\\x0a',\n    " bytes "${bytes}")  # one line per script line
  string(APPEND arrays "// ${file}\nconstexpr char ${name}_js[] = {\n    ${bytes}'\\0'};\n\n")
  string(APPEND views "    std::string_view(${name}_js, sizeof ${name}_js - 1),\n")
endforeach()

file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [=[
// Generated at build time by context/bridge_scripts/embed_scripts.cmake from
// the scripts beside it; edit those, not this file.
#include "context/bridge_scripts/bridge_scripts.h"

namespace context {
namespace {

@arrays@}  // namespace

const std::array<std::string_view, bridge_script_count> bridge_script_texts = {
@views@};

}  // namespace context
]=] @ONLY)
