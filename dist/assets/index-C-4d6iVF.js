// Module preloading for engines whose link elements lack "modulepreload":
// fetch each such link ourselves so that the module is in the cache when the
// page imports it, including links that are added to the document later.
(function preloadModules() {
  const relList = document.createElement("link").relList;
  if (relList && relList.supports && relList.supports("modulepreload")) return;

  for (const link of document.querySelectorAll('link[rel="modulepreload"]')) preload(link);

  new MutationObserver((mutations) => {
    for (const mutation of mutations) {
      if (mutation.type !== "childList") continue;
      for (const node of mutation.addedNodes) {
        if (node.tagName === "LINK" && node.rel === "modulepreload") preload(node);
      }
    }
  }).observe(document, { childList: true, subtree: true });

  function credentialsOf(link) {
    if (link.crossOrigin === "use-credentials") return "include";
    if (link.crossOrigin === "anonymous") return "omit";
    return "same-origin";
  }

  function preload(link) {
    if (link.dataset.preloaded) return;
    link.dataset.preloaded = "true";
    fetch(link.href, { credentials: credentialsOf(link) }).catch(() => {});
  }
})();

// Calls a command of the application through the page bridge; rejects when
// the bridge is missing or refuses the command.
function invoke(command, args) {
  const bridge = window.__SHELL__;
  if (!bridge || !bridge.core || typeof bridge.core.invoke !== "function") {
    return Promise.reject(new Error("the page bridge is not available"));
  }
  return bridge.core.invoke(command, args);
}

window.addEventListener("DOMContentLoaded", () => {
  const greetInput = document.querySelector("#greet-input");
  const greetMsg = document.querySelector("#greet-msg");
  document.querySelector("#greet-form").addEventListener("submit", (event) => {
    event.preventDefault();
    invoke("greet", { name: greetInput.value }).then(
      (answer) => {
        greetMsg.textContent = answer;
      },
      () => {},
    );
  });
});
