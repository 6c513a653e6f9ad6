// Sorbenta Desktop page bridge: starting the application at log-in.
//
// Adds the read-only member window.__SHELL__.autostart when the core script
// has made the bridge object, and does nothing otherwise. Calls go through
// the bridge's invoke; the shell decides whether each is served.
(() => {
  "use strict";
  const bridge = window.__SHELL__;
  if (typeof bridge !== "object" || bridge === null) return;
  const invoke = bridge.core.invoke;

  Object.defineProperty(bridge, "autostart", {
    enumerable: true,
    value: Object.freeze({
      // Makes the application start when the user logs in.
      enable: () => invoke("plugin:autostart|enable", {}),
      disable: () => invoke("plugin:autostart|disable", {}),
      // Resolves with true when the application starts at log-in.
      isEnabled: () => invoke("plugin:autostart|is_enabled", {}),
    }),
  });
})();
