// Sorbenta Desktop page bridge: the application's deep links.
//
// Adds the read-only member window.__SHELL__.deepLink when the core script
// has made the bridge object, and does nothing otherwise. Calls go through
// the bridge's invoke; the shell decides whether each is served.
(() => {
  "use strict";
  const bridge = window.__SHELL__;
  if (typeof bridge !== "object" || bridge === null) return;
  const invoke = bridge.core.invoke;

  Object.defineProperty(bridge, "deepLink", {
    enumerable: true,
    value: Object.freeze({
      // Resolves with the links the application was started with (a list of
      // URL texts), or null when there are none.
      getCurrent: () => invoke("plugin:deep-link|get_current", {}),
      // `protocol` is a URL scheme without ":" (for example "sorbenta").
      isRegistered: (protocol) => invoke("plugin:deep-link|is_registered", { protocol }),
      register: (protocol) => invoke("plugin:deep-link|register", { protocol }),
      unregister: (protocol) => invoke("plugin:deep-link|unregister", { protocol }),
      // Calls `handler` with the list of URL texts each time the application
      // is asked to open links while it runs. Resolves with a function that
      // stops the listener.
      onOpenUrl: (handler) => {
        if (typeof handler !== "function") return Promise.reject(new TypeError("onOpenUrl takes a function"));
        return bridge.event.listen("deep-link://new-url", (event) => handler(event.payload));
      },
    }),
  });
})();
