// A program of the desktop port that opens one window on
// app://localhost/index.html, served from the embedded asset map, and reports
// what the page shows to a file, one JSON line per step. Its page script
// stands in for the page bridge: it records each command call and refuses it,
// as the bridge refuses a command that the application does not have. Each
// report reaches the program as a sub-frame navigation to "report:<JSON>",
// which the window's navigation filter writes down and refuses.
//
//   asset_page_probe REPORT_FILE

#include <cstdio>
#include <string>

#include "context/assets/embedded_assets.h"
#include "platform/shell/loader/desktop_backend.h"
#include "platform/shell/runtime/runtime.h"
#include "platform/shell/startup/startup.h"
#include "platform/shell/windows/window.h"
#include "platform/url/percent_encoding.h"

namespace {

constexpr const char* probe_script = R"js(
(() => {
  if (location.protocol !== "app:") return;
  const calls = [];
  window.__SHELL__ = {
    core: {
      invoke(command, args) {
        calls.push({ command, args });
        return Promise.reject(new Error("Command " + command + " not allowed"));
      },
    },
  };
  const report = (entry) => {
    const frame = document.createElement("iframe");
    frame.style.display = "none";
    frame.src = "report:" + encodeURIComponent(JSON.stringify(entry));
    document.body.appendChild(frame);
  };
  const fetched = async (path) => {
    try {
      const response = await fetch(path);
      return { path, status: response.status, type: response.headers.get("Content-Type") };
    } catch (error) {
      return { path, error: String(error) };
    }
  };
  window.addEventListener("load", async () => {
    const heading = document.querySelector("h1");
    report({
      step: "loaded",
      url: location.href,
      title: document.title,
      heading: heading ? heading.textContent : null,
      logoHeight: getComputedStyle(document.querySelector(".logo")).height,
      outsideLinks: document.querySelectorAll('a[target="_blank"]').length,
      placeholder: document.querySelector("#greet-input").placeholder,
      fetches: [await fetched("/assets/index-B-JtoQk5.css"), await fetched("/no-such-page"),
                await fetched("/assets%2F%2E%2E%2Fsecret")],
    });
    document.querySelector("#greet-input").value = "Ada";
    document.querySelector("#greet-form").requestSubmit();
    // The refused call settles in a microtask; one task later it is done.
    await new Promise((resolve) => setTimeout(resolve, 0));
    report({ step: "submitted", url: location.href, calls, message: document.querySelector("#greet-msg").textContent });
  });
})();
)js";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: asset_page_probe REPORT_FILE\n", stderr);
    return 2;
  }
  const std::string report_path = argv[1];

  shell::AppContext context;
  // Its web profile goes under this name in the session's private folders.
  context.config.identifier = "org.morvane.sorbenta.asset-page-probe";
  context.assets = context::box_asset_map(context::embedded_asset_map());

  shell::AppBuilder builder = shell::app_builder_default();
  builder.arguments = shell::process_arguments(argc, argv);
  builder.backend = shell::desktop_backend();
  shell::append_facility(builder, shell::Facility{.name = "asset-page-probe", .initialize = nullptr,
                                                  .page_scripts = {probe_script}});
  shell::set_setup_hook(builder, [report_path](shell::AppHandle app) -> shell::Result<> {
    auto start = url::parse("app://localhost/index.html");
    if (!start) return shell::fail("the start page's URL does not parse");
    shell::WindowBuilder window = shell::window_builder("main", *start);
    window.title = "Sorbenta start page";
    window.inner_width = 1000;
    window.inner_height = 760;
    window.navigation_filter = [report_path](const url::Url& target) {
      if (url::scheme(target) != "report") return true;
      if (std::FILE* report = std::fopen(report_path.c_str(), "a")) {
        std::fprintf(report, "%s\n", url::percent_decode(url::pathname(target)).c_str());
        std::fclose(report);
      }
      return false;
    };
    auto built = shell::build_window(app, std::move(window));
    if (!built) return std::unexpected(built.error());
    return {};
  });
  if (auto ran = shell::build_and_run(std::move(builder), std::move(context)); !ran) {
    shell::fatal_stop("the asset page probe could not run", shell::describe(ran.error()));
  }
  return 0;
}
