#!/usr/bin/python3
"""The page bridge's round trip from the service's dashboard: the page awaits
`plugin:app|version` through window.__SHELL__.core.invoke, one call after
another, in the real program; against the least WebKitGTK program whose
message handler answers at once (bare_roundtrip), the same page posting to
it directly. Both run alternately in a private desktop session, in a private
mount and network namespace where the service's hosts resolve to a local
HTTPS server (needs root). Prints the median round trip of each program per
round, the medians over all rounds and their ratio, and the min / median / max
of the per-round ratios.

Usage: bridge_roundtrip.py <sorbenta> <bare_roundtrip> <service domain> [rounds] [calls]"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "shell", "desktop", "tests"))
from harness import Session, stop, wait_for  # noqa: E402
from service_stub import Recorder, enter_namespace, inside_namespace, prepare_network, serve_https  # noqa: E402

# The page times `calls` awaited calls after 200 unmeasured ones, in batches
# of 100 (the page's clock is coarse), and reports each batch's mean time per
# call in microseconds; `call` is the call under test.
PAGE = """<!doctype html><title>Conversations</title><script>
'use strict';
const call = CALL;
addEventListener('load', async () => {
  for (let i = 0; i < 200; ++i) await call();
  const times = [];
  for (let batch = 0; batch < CALLS / 100; ++batch) {
    const started = performance.now();
    for (let i = 0; i < 100; ++i) await call();
    times.push((performance.now() - started) * 10);
  }
  navigator.sendBeacon('/report/times', JSON.stringify(times));
});
</script>"""
SHELL_CALL = "() => window.__SHELL__.core.invoke('plugin:app|version')"
BARE_CALL = "() => window.webkit.messageHandlers.bare.postMessage('{\"cmd\":\"plugin:app|version\"}')"


def one_run(session, recorder, command):
    with recorder.lock:
        recorder.reports.pop("times", None)
    stderr_path = os.path.join(session.root, "bench-stderr.txt")
    with open(stderr_path, "w") as stderr:
        process = subprocess.Popen(command, env=session.env, stdout=subprocess.DEVNULL, stderr=stderr)
    try:
        times = wait_for(lambda: recorder.report("times"), f"the timings of {os.path.basename(command[0])}", 300)
    finally:
        stop(process)
    return statistics.median(times)


def bench(program, bare, domain, rounds=5, calls=2000):
    rounds, calls = int(rounds), int(calls)
    web_host = "www." + domain
    session = Session(program)
    folder = tempfile.mkdtemp(prefix="sorbenta-bench-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, "api." + domain])
        recorder = Recorder()
        pages = {"/bare": PAGE.replace("CALL", BARE_CALL, 1).replace("CALLS", str(calls)).encode()}
        serve_https(cert, key, recorder, PAGE.replace("CALL", SHELL_CALL, 1).replace("CALLS", str(calls)).encode(),
                    pages)
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.env["GSETTINGS_BACKEND"] = "memory"
        ours, theirs = [], []
        for round_number in range(rounds):
            ours.append(one_run(session, recorder, [program]))
            theirs.append(one_run(session, recorder, [bare, f"https://{web_host}/bare"]))
            print(f"round {round_number + 1}: bridge {ours[-1]:.1f} us, bare handler {theirs[-1]:.1f} us, "
                  f"ratio {ours[-1] / theirs[-1]:.3f}", flush=True)
        median_ours, median_theirs = statistics.median(ours), statistics.median(theirs)
        ratios = [mine / bare_one for mine, bare_one in zip(ours, theirs)]
        print(f"median round trip over {rounds} rounds of {calls} calls: bridge {median_ours:.1f} us, "
              f"bare handler {median_theirs:.1f} us, ratio {median_ours / median_theirs:.3f}; "
              f"per-round ratio min / median / max {min(ratios):.3f} / {statistics.median(ratios):.3f} / "
              f"{max(ratios):.3f}")
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    if not inside_namespace():
        sys.exit(enter_namespace(__file__))
    sys.exit(bench(*sys.argv[1:]))
