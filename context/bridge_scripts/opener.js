// Sorbenta Desktop page bridge: opening URLs and files with the desktop.
//
// Adds the read-only member window.__SHELL__.opener when the core script has
// made the bridge object, and does nothing otherwise. Calls go through the
// bridge's invoke; the shell decides whether each is served and which URLs
// it opens.
(() => {
  "use strict";
  const bridge = window.__SHELL__;
  if (typeof bridge !== "object" || bridge === null) return;
  const invoke = bridge.core.invoke;

  Object.defineProperty(bridge, "opener", {
    enumerable: true,
    value: Object.freeze({
      // Opens `url` (a text or a URL) with the desktop's default handler. The
      // shell refuses a call whose `openWith` names a program.
      openUrl: (url, openWith) => invoke("plugin:opener|open_url", { url: String(url), with: openWith }),
      // Opens the file or folder at `path` the same way.
      openPath: (path, openWith) => invoke("plugin:opener|open_path", { path: String(path), with: openWith }),
      // Shows the item at `path` in the desktop's file manager.
      revealItemInDir: (path) => invoke("plugin:opener|reveal_item_in_dir", { path: String(path) }),
    }),
  });
})();
