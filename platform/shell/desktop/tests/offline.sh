#!/bin/sh
# Runs a desktop test in a network name space of its own that has only the
# loopback interface, so that the program's loads of the service's pages
# never leave the machine: they fail at once, and the test waits on the
# window, not on the network. Where such a name space can't be made (not
# root, no unshare), the test runs as it is.
if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' offline "$@"
fi
exec "$@"
