// Sorbenta Desktop page bridge: the core page API.
//
// The shell runs this script at document start in the main frame of every web
// view, before the page's own scripts, wrapped as
//
//   (function (__shellIpcKey, __shellLabels) { <this script> })(
//       "<web-view key>", {"window": "<window label>", "webview": "<web-view label>"});
//
// The key stays inside this closure: it is written into each request text and
// never stored where page script can read it. The script defines two
// read-only globals:
//
//   window.__SHELL__      the page API (members below); the log-in start,
//                         deep-link, notification and URL opener scripts each
//                         add one read-only member to it afterwards.
//   window.__SHELL_IPC__  { callback(id, value), event(name, payload, listeners) }:
//                         what the shell evaluates to deliver callback, event
//                         and channel values.
//
// Every operation is a command call through core.invoke; the commands, their
// arguments and results are listed in COMMANDS.md beside this file. Whether a
// call is served is decided by the shell, never here.
(() => {
  "use strict";
  if (typeof __shellIpcKey !== "string" || "__SHELL__" in window) return;

  // Taken before any page script runs, so that later changes to these
  // globals can neither see the key nor alter the requests.
  const ipcKey = __shellIpcKey;
  const givenLabels = typeof __shellLabels === "object" && __shellLabels !== null ? __shellLabels : {};
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const freeze = Object.freeze;
  const hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  const defineProperty = Object.defineProperty;
  const getRandomValues = crypto.getRandomValues.bind(crypto);
  const messageHandler = window.webkit?.messageHandlers?.__shell_ipc__;
  const postMessage = messageHandler ? messageHandler.postMessage.bind(messageHandler) : null;

  // The scheme and host of this document as it starts ("data://" for a data:
  // document), sent with every request: the shell refuses a call whose
  // document is not the one its own records show in the web view.
  const documentSite = location.protocol.slice(0, -1) + "://" + location.host;

  const labelOrNull = (value) => (typeof value === "string" ? value : null);
  const shellLabels = freeze({ window: labelOrNull(givenLabels.window), webview: labelOrNull(givenLabels.webview) });
  let currentLabels = shellLabels; // replaced by mocks.mockWindows
  let mockedWindowLabels = null; // set by mocks.mockWindows

  const constant = (target, name, value, enumerable = true) =>
    defineProperty(target, name, { value, enumerable, writable: false, configurable: false });
  // Classes handed to the page: neither they nor their prototypes can be changed.
  const sealed = (cls) => {
    freeze(cls.prototype);
    return freeze(cls);
  };
  // Adds groups of plain methods to a class, the way class syntax defines them.
  const withMethods = (cls, ...groups) => {
    for (const group of groups) {
      for (const [name, method] of Object.entries(group)) {
        defineProperty(cls.prototype, name, { value: method, writable: true, configurable: true });
      }
    }
    return cls;
  };

  // ---------------------------------------------------------------- invoke

  const malformedReply = "malformed reply from the shell";

  // {"ok": result} resolves with the result, {"error": value} rejects with the value.
  const readReply = (text) => {
    let reply;
    try {
      reply = parse(text);
    } catch {
      throw malformedReply;
    }
    if (reply !== null && typeof reply === "object" && !Array.isArray(reply)) {
      if (hasOwn(reply, "ok")) return reply.ok;
      if (hasOwn(reply, "error")) throw reply.error;
    }
    throw malformedReply;
  };

  // One request text per call; the page's argument object never holds the key.
  // The key comes first, where the shell reads it before anything else.
  const shellTransport = (cmd, args) => {
    if (!postMessage) return Promise.reject("the page bridge is not available in this document");
    const argsText = stringify(args);
    if (argsText === undefined) return Promise.reject("the arguments of " + cmd + " are not JSON");
    const request =
      '{"key":' + stringify(ipcKey) + ',"cmd":' + stringify(cmd) + ',"args":' + argsText + ',"from":' + stringify(documentSite) + "}";
    return postMessage(request).then(readReply);
  };
  let transport = shellTransport; // replaced by mocks.mockIPC

  // Calls a shell command; resolves with its result or rejects with its error
  // value (a string for every error the shell makes).
  const invoke = async (cmd, args = {}) => {
    if (typeof cmd !== "string") throw "the command name must be a string";
    return transport(cmd, args ?? {});
  };

  // -------------------------------------------------------------- callbacks

  const callbacks = new Map();

  // Registers `fn` under a fresh unsigned 32-bit id that the shell can call
  // through window.__SHELL_IPC__.callback; a `once` callback forgets itself
  // after its first call.
  const transformCallback = (fn, once = false) => {
    if (typeof fn !== "function") throw new TypeError("a callback must be a function");
    const draw = new Uint32Array(1);
    do {
      getRandomValues(draw);
    } while (callbacks.has(draw[0]));
    const id = draw[0];
    callbacks.set(id, once ? (value) => (callbacks.delete(id), fn(value)) : fn);
    return id;
  };
  const unregisterCallback = (id) => callbacks.delete(id);

  // Ids the page no longer knows are ignored.
  const runCallback = (id, value) => {
    const fn = callbacks.get(id);
    if (fn) fn(value);
  };

  // Reports an error of page code without stopping the bridge's own work.
  const reportLater = (error) => queueMicrotask(() => { throw error; });

  // One emitted event for several listeners of this document, as
  // [[<callback id>, <event id>], ...] in order: each gets its own copy of the
  // payload, and one that throws keeps the event from none of the others.
  const runEvent = (event, payload, listeners) => {
    const text = listeners.length > 1 ? stringify(payload) : undefined;
    for (let i = 0; i < listeners.length; ++i) {
      try {
        runCallback(listeners[i][0], { event, id: listeners[i][1], payload: i === 0 ? payload : parse(text) });
      } catch (error) {
        reportLater(error);
      }
    }
  };

  // --------------------------------------------------------------- channels

  const channelPrefix = "__CHANNEL__:";
  const channelFetchCommand = "plugin:__channel__|fetch";

  // A stream of values from the shell to the page. Passed in a command's
  // arguments it becomes the text "__CHANNEL__:<id>". The shell numbers its
  // messages from 0; they reach `onmessage` in that order whatever order they
  // arrive in. A large message arrives as a data id and is fetched first; one
  // whose fetch fails is skipped so that the later ones still arrive.
  const channelStates = new WeakMap(); // Channel -> { onmessage, next, held }

  class Channel {
    constructor(onmessage) {
      const state = { onmessage: () => {}, next: 0, held: new Map() }; // held: index -> { ready, skip, message }
      channelStates.set(this, state);
      constant(this, "id", transformCallback((piece) => receiveOnChannel(state, piece)));
      if (onmessage !== undefined) this.onmessage = onmessage;
    }

    get onmessage() {
      return channelStates.get(this).onmessage;
    }

    set onmessage(fn) {
      if (typeof fn !== "function") throw new TypeError("onmessage must be a function");
      channelStates.get(this).onmessage = fn;
    }

    toJSON() {
      return channelPrefix + this.id;
    }
  }

  // One piece from the shell: {index, message} or {index, fetch}. Pieces of
  // an index already delivered or already held are ignored.
  const receiveOnChannel = (state, piece) => {
    if (piece === null || typeof piece !== "object") return;
    const index = piece.index;
    if (!Number.isSafeInteger(index) || index < state.next || state.held.has(index)) return;
    if (hasOwn(piece, "message")) {
      state.held.set(index, { ready: true, skip: false, message: piece.message });
      deliverOnChannel(state);
    } else if (hasOwn(piece, "fetch")) {
      const slot = { ready: false, skip: false, message: undefined };
      state.held.set(index, slot);
      invoke(channelFetchCommand, { id: piece.fetch })
        .then((message) => { slot.message = message; }, () => { slot.skip = true; })
        .finally(() => {
          slot.ready = true;
          deliverOnChannel(state);
        });
    }
  };

  // Hands on every message that is next in order and ready.
  const deliverOnChannel = (state) => {
    for (let slot = state.held.get(state.next); slot?.ready; slot = state.held.get(state.next)) {
      state.held.delete(state.next);
      state.next += 1;
      if (slot.skip) continue;
      try {
        state.onmessage(slot.message);
      } catch (error) {
        reportLater(error);
      }
    }
  };

  const closeResource = (rid) => invoke("plugin:resources|close", { rid });

  // -------------------------------------------------------------------- dpi
  // Sizes and positions in logical (scale-independent) or physical (device)
  // pixels. As command arguments they read {type, width, height} or {type, x, y}.

  class LogicalSize {
    constructor(width, height) {
      this.type = "Logical";
      this.width = width;
      this.height = height;
    }
    toLogical() {
      return new LogicalSize(this.width, this.height);
    }
    toPhysical(scaleFactor) {
      return new PhysicalSize(Math.round(this.width * scaleFactor), Math.round(this.height * scaleFactor));
    }
  }

  class PhysicalSize {
    constructor(width, height) {
      this.type = "Physical";
      this.width = width;
      this.height = height;
    }
    toLogical(scaleFactor) {
      return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
    }
    toPhysical() {
      return new PhysicalSize(this.width, this.height);
    }
  }

  class LogicalPosition {
    constructor(x, y) {
      this.type = "Logical";
      this.x = x;
      this.y = y;
    }
    toLogical() {
      return new LogicalPosition(this.x, this.y);
    }
    toPhysical(scaleFactor) {
      return new PhysicalPosition(Math.round(this.x * scaleFactor), Math.round(this.y * scaleFactor));
    }
  }

  class PhysicalPosition {
    constructor(x, y) {
      this.type = "Physical";
      this.x = x;
      this.y = y;
    }
    toLogical(scaleFactor) {
      return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
    }
    toPhysical() {
      return new PhysicalPosition(this.x, this.y);
    }
  }

  const physicalSize = (size) => new PhysicalSize(size.width, size.height);
  const physicalPosition = (position) => new PhysicalPosition(position.x, position.y);
  const positionArgument = (at) => (at == null ? null : { type: at.type === "Physical" ? "Physical" : "Logical", x: at.x, y: at.y });

  // ----------------------------------------------------------------- events

  // The window events the shell emits; each reaches listeners of the window
  // (and of its web views) it concerns.
  const WindowEvent = freeze({
    resized: "window://resized",
    moved: "window://moved",
    focus: "window://focus",
    blur: "window://blur",
    scaleChange: "window://scale-change",
    themeChanged: "window://theme-changed",
    closeRequested: "window://close-requested",
    destroyed: "window://destroyed",
  });

  // A target is {kind, label?}; a plain text names any target with that label.
  const eventTarget = (target) =>
    typeof target === "string" ? { kind: "AnyLabel", label: target } : (target ?? { kind: "Any" });

  const unlisten = (event, eventId) => invoke("plugin:event|unlisten", { event, eventId });

  // Calls `handler` with {event, id, payload} for each event of that name sent
  // to `options.target` (any target when absent). Resolves with a function
  // that stops the listener.
  const listen = async (event, handler, options = {}) => {
    const handlerId = transformCallback(handler);
    let eventId;
    try {
      eventId = await invoke("plugin:event|listen", { event, target: eventTarget(options.target), handler: handlerId });
    } catch (error) {
      unregisterCallback(handlerId);
      throw error;
    }
    return () => {
      unregisterCallback(handlerId);
      return unlisten(event, eventId);
    };
  };

  // Like listen, for the first such event only.
  const once = (event, handler, options = {}) => {
    let fired = false;
    const listening = listen(
      event,
      (delivered) => {
        if (fired) return;
        fired = true;
        listening.then((stop) => stop()).catch(() => {});
        handler(delivered);
      },
      options,
    );
    return listening;
  };

  const emit = (event, payload = null) => invoke("plugin:event|emit", { event, payload });
  const emitTo = (target, event, payload = null) =>
    invoke("plugin:event|emit_to", { target: eventTarget(target), event, payload });

  // Listening and emitting bound to one window or web view (`this.label`).
  const eventMethods = (kind) => ({
    listen(event, handler) {
      return listen(event, handler, { target: { kind, label: this.label } });
    },
    once(event, handler) {
      return once(event, handler, { target: { kind, label: this.label } });
    },
    emit(event, payload) {
      return emit(event, payload);
    },
    emitTo(target, event, payload) {
      return emitTo(target, event, payload);
    },
  });

  // ----------------------------------------------------------------- images

  // Bytes as the wire carries them: a JSON array of numbers 0-255.
  const byteArray = (bytes) => Array.from(bytes instanceof ArrayBuffer ? new Uint8Array(bytes) : bytes);

  // An image held by the shell, known to the page by its resource id.
  class Image {
    constructor(rid) {
      constant(this, "rid", rid);
    }
    // From RGBA pixels (rows top to bottom, 4 bytes a pixel).
    static async new(rgba, width, height) {
      return new Image(await invoke("plugin:image|new", { rgba: byteArray(rgba), width, height }));
    }
    // From the bytes of a PNG, JPEG, GIF or ICO file.
    static async fromBytes(bytes) {
      return new Image(await invoke("plugin:image|from_bytes", { bytes: byteArray(bytes) }));
    }
    // From an image file, named by an absolute path.
    static async fromPath(path) {
      return new Image(await invoke("plugin:image|from_path", { path }));
    }
    async rgba() {
      return new Uint8Array(await invoke("plugin:image|rgba", { rid: this.rid }));
    }
    // Resolves with {width, height}.
    size() {
      return invoke("plugin:image|size", { rid: this.rid });
    }
    close() {
      return closeResource(this.rid);
    }
  }

  const iconArgument = (icon) => {
    if (icon == null) return null;
    if (icon instanceof Image) return icon.rid;
    throw new TypeError("an icon must be an Image or null");
  };

  // ------------------------------------------------------------------ menus
  // Menus and their items are shell resources. On the wire an item is
  // [rid, kind] (results: [rid, kind, id]); kind is one of "Menu", "MenuItem",
  // "Check", "Icon", "Submenu", "Predefined".

  const menuRef = (item) => ({ rid: item.rid, kind: item.kind });
  const itemRefs = (items) => (Array.isArray(items) ? items : [items]).map((item) => [item.rid, item.kind]);
  const menuItemFrom = (triple) => {
    if (!Array.isArray(triple)) return null;
    const [rid, kind, id] = triple;
    const cls = menuClasses[kind];
    return cls ? new cls(rid, id) : null;
  };
  const windowLabel = (target) => (target == null ? null : typeof target === "string" ? target : target.label);

  // Creates an item of `kind`; `options.action`, when given, is called with
  // the item's id each time the item is activated.
  const createMenuItem = async (cls, kind, options, wireOptions) => {
    const handler = typeof options.action === "function" ? new Channel(options.action) : undefined;
    const [rid, id] = await invoke("plugin:menu|new", { kind, options: wireOptions, handler });
    return new cls(rid, id);
  };

  const textMethods = {
    text() {
      return invoke("plugin:menu|text", menuRef(this));
    },
    setText(text) {
      return invoke("plugin:menu|set_text", { ...menuRef(this), text });
    },
  };
  const enabledMethods = {
    isEnabled() {
      return invoke("plugin:menu|is_enabled", menuRef(this));
    },
    setEnabled(enabled) {
      return invoke("plugin:menu|set_enabled", { ...menuRef(this), enabled });
    },
  };
  const acceleratorMethods = {
    setAccelerator(accelerator) {
      return invoke("plugin:menu|set_accelerator", { ...menuRef(this), accelerator: accelerator ?? null });
    },
  };
  const checkedMethods = {
    isChecked() {
      return invoke("plugin:menu|is_checked", menuRef(this));
    },
    setChecked(checked) {
      return invoke("plugin:menu|set_checked", { ...menuRef(this), checked });
    },
  };
  const iconMethods = {
    setIcon(icon) {
      return invoke("plugin:menu|set_icon", { ...menuRef(this), icon: iconArgument(icon) });
    },
  };
  const containerMethods = {
    append(items) {
      return invoke("plugin:menu|append", { ...menuRef(this), items: itemRefs(items) });
    },
    prepend(items) {
      return invoke("plugin:menu|prepend", { ...menuRef(this), items: itemRefs(items) });
    },
    insert(items, position) {
      return invoke("plugin:menu|insert", { ...menuRef(this), items: itemRefs(items), position });
    },
    remove(item) {
      return invoke("plugin:menu|remove", { ...menuRef(this), item: [item.rid, item.kind] });
    },
    async removeAt(position) {
      return menuItemFrom(await invoke("plugin:menu|remove_at", { ...menuRef(this), position }));
    },
    async items() {
      return (await invoke("plugin:menu|items", menuRef(this))).map(menuItemFrom);
    },
    async get(id) {
      return menuItemFrom(await invoke("plugin:menu|get", { ...menuRef(this), id }));
    },
    // Shows the menu as a context menu of `targetWindow` (the current one when
    // absent) at `at` (a Logical- or PhysicalPosition; the pointer when absent).
    popup(at, targetWindow) {
      const label = windowLabel(targetWindow) ?? currentLabels.window;
      return invoke("plugin:menu|popup", { ...menuRef(this), window: label, at: positionArgument(at) });
    },
  };
  const resourceMethods = {
    close() {
      return closeResource(this.rid);
    },
  };

  const itemHandle = (item, rid, id, kind) => {
    constant(item, "rid", rid);
    constant(item, "id", id);
    constant(item, "kind", kind);
  };
  const itemOptions = (options) => ({
    id: options.id,
    text: options.text,
    enabled: options.enabled,
    accelerator: options.accelerator,
  });

  class MenuItem {
    constructor(rid, id) {
      itemHandle(this, rid, id, "MenuItem");
    }
    // options: {id?, text, enabled?, accelerator?, action?}
    static new(options = {}) {
      return createMenuItem(MenuItem, "MenuItem", options, itemOptions(options));
    }
  }
  withMethods(MenuItem, textMethods, enabledMethods, acceleratorMethods, resourceMethods);

  class CheckMenuItem {
    constructor(rid, id) {
      itemHandle(this, rid, id, "Check");
    }
    // options: {id?, text, enabled?, accelerator?, checked?, action?}
    static new(options = {}) {
      return createMenuItem(CheckMenuItem, "Check", options, { ...itemOptions(options), checked: options.checked });
    }
  }
  withMethods(CheckMenuItem, textMethods, enabledMethods, acceleratorMethods, checkedMethods, resourceMethods);

  class IconMenuItem {
    constructor(rid, id) {
      itemHandle(this, rid, id, "Icon");
    }
    // options: {id?, text, enabled?, accelerator?, icon?: Image, action?}
    static new(options = {}) {
      return createMenuItem(IconMenuItem, "Icon", options, { ...itemOptions(options), icon: iconArgument(options.icon) });
    }
  }
  withMethods(IconMenuItem, textMethods, enabledMethods, acceleratorMethods, iconMethods, resourceMethods);

  class Submenu {
    constructor(rid, id) {
      itemHandle(this, rid, id, "Submenu");
    }
    // options: {id?, text, enabled?, items?: [existing items], action?}
    static new(options = {}) {
      const wire = { id: options.id, text: options.text, enabled: options.enabled, items: itemRefs(options.items ?? []) };
      return createMenuItem(Submenu, "Submenu", options, wire);
    }
    // The Window and Help submenus of another system's application menu bar:
    // this desktop has no such bar, so both succeed and do nothing here.
    setAsWindowsMenuForNSApp() {
      return invoke("plugin:menu|set_as_windows_menu_for_nsapp", { rid: this.rid });
    }
    setAsHelpMenuForNSApp() {
      return invoke("plugin:menu|set_as_help_menu_for_nsapp", { rid: this.rid });
    }
  }
  withMethods(Submenu, textMethods, enabledMethods, containerMethods, resourceMethods);

  class PredefinedMenuItem {
    constructor(rid, id) {
      itemHandle(this, rid, id, "Predefined");
    }
    // options: {item: "Separator" | "Copy" | "Cut" | "Paste" | "SelectAll" |
    // "Undo" | "Redo" | "Minimize" | "Maximize" | "Fullscreen" | "Hide" |
    // "HideOthers" | "ShowAll" | "CloseWindow" | "Quit" | "About" | "Services", text?}
    // HideOthers, ShowAll and Services belong to another system's menus and
    // are not shown on this desktop. A predefined item's action is the
    // desktop's own: no page action hears it.
    static new(options = {}) {
      return createMenuItem(PredefinedMenuItem, "Predefined", {}, { item: options.item, text: options.text });
    }
  }
  withMethods(PredefinedMenuItem, textMethods, resourceMethods);

  const previousMenu = (pair) => (Array.isArray(pair) ? new Menu(pair[0], pair[1]) : null);

  class Menu {
    constructor(rid, id) {
      itemHandle(this, rid, id, "Menu");
    }
    // options: {id?, items?: [existing items], action?}
    static new(options = {}) {
      return createMenuItem(Menu, "Menu", options, { id: options.id, items: itemRefs(options.items ?? []) });
    }
    // The platform's standard application menu.
    static async default() {
      const [rid, id] = await invoke("plugin:menu|create_default", {});
      return new Menu(rid, id);
    }
    // Each resolves with the menu it replaces, or null. This desktop has no
    // application-wide menu bar: the app menu is the bar of every window
    // that has no window menu of its own.
    async setAsAppMenu() {
      return previousMenu(await invoke("plugin:menu|set_as_app_menu", { rid: this.rid }));
    }
    async setAsWindowMenu(targetWindow) {
      const label = windowLabel(targetWindow) ?? currentLabels.window;
      return previousMenu(await invoke("plugin:menu|set_as_window_menu", { rid: this.rid, window: label }));
    }
  }
  withMethods(Menu, containerMethods, resourceMethods);

  const menuClasses = { Menu, MenuItem, Check: CheckMenuItem, Icon: IconMenuItem, Submenu, Predefined: PredefinedMenuItem };

  // ------------------------------------------------------------------- path

  // Directories the shell resolves; on the wire by number (1 to 23, in this order).
  const BaseDirectory = freeze(
    Object.fromEntries(
      [
        "Audio", "Cache", "Config", "Data", "LocalData", "Document", "Download", "Picture", "Public", "Video",
        "Resource", "Temp", "AppConfig", "AppData", "AppLocalData", "AppCache", "AppLog", "Desktop", "Executable",
        "Font", "Home", "Runtime", "Template",
      ].map((name, index) => [name, index + 1]),
    ),
  );

  const resolveDirectory = (directory, path) => invoke("plugin:path|resolve_directory", { directory, path: path ?? null });

  const pathApi = {
    BaseDirectory,
    resolveDirectory,
    resolve: (...paths) => invoke("plugin:path|resolve", { paths }),
    normalize: (path) => invoke("plugin:path|normalize", { path }),
    join: (...paths) => invoke("plugin:path|join", { paths }),
    dirname: (path) => invoke("plugin:path|dirname", { path }),
    extname: (path) => invoke("plugin:path|extname", { path }),
    basename: (path, ext) => invoke("plugin:path|basename", { path, ext: ext ?? null }),
    isAbsolute: (path) => invoke("plugin:path|is_absolute", { path }),
  };
  // appDataDir(), homeDir(), ...: one per base directory.
  for (const name of Object.keys(BaseDirectory)) {
    pathApi[name[0].toLowerCase() + name.slice(1) + "Dir"] = () => resolveDirectory(BaseDirectory[name]);
  }

  // ------------------------------------------------------------------- tray

  const trayOptions = (options) => ({
    id: options.id,
    icon: iconArgument(options.icon),
    menu: options.menu ? [options.menu.rid, options.menu.kind] : null,
    tooltip: options.tooltip,
    title: options.title,
    showMenuOnLeftClick: options.showMenuOnLeftClick,
    iconAsTemplate: options.iconAsTemplate,
    tempDirPath: options.tempDirPath,
  });

  // A tray icon held by the shell. `options.action`, when given, receives the
  // icon's pointer events ({type, id, position, button?, buttonState?}); on
  // this desktop these are clicks: {type: "Click", id, position, button,
  // buttonState: "Up"}.
  class TrayIcon {
    constructor(rid, id) {
      constant(this, "rid", rid);
      constant(this, "id", id);
    }
    // options: {id?, icon?: Image, menu?: Menu, tooltip?, title?,
    // showMenuOnLeftClick?, iconAsTemplate?, tempDirPath?, action?}
    static async new(options = {}) {
      const handler = typeof options.action === "function" ? new Channel(options.action) : undefined;
      const [rid, id] = await invoke("plugin:tray|new", { options: trayOptions(options), handler });
      return new TrayIcon(rid, id);
    }
    static async getById(id) {
      const rid = await invoke("plugin:tray|get_by_id", { id });
      return rid == null ? null : new TrayIcon(rid, id);
    }
    static removeById(id) {
      return invoke("plugin:tray|remove_by_id", { id });
    }
    setIcon(icon) {
      return invoke("plugin:tray|set_icon", { rid: this.rid, icon: iconArgument(icon) });
    }
    setMenu(menu) {
      return invoke("plugin:tray|set_menu", { rid: this.rid, menu: menu ? [menu.rid, menu.kind] : null });
    }
    setTooltip(tooltip) {
      return invoke("plugin:tray|set_tooltip", { rid: this.rid, tooltip: tooltip ?? null });
    }
    setTitle(title) {
      return invoke("plugin:tray|set_title", { rid: this.rid, title: title ?? null });
    }
    setVisible(visible) {
      return invoke("plugin:tray|set_visible", { rid: this.rid, visible });
    }
    setTempDirPath(path) {
      return invoke("plugin:tray|set_temp_dir_path", { rid: this.rid, path: path ?? null });
    }
    setIconAsTemplate(asTemplate) {
      return invoke("plugin:tray|set_icon_as_template", { rid: this.rid, asTemplate });
    }
    setShowMenuOnLeftClick(onLeft) {
      return invoke("plugin:tray|set_show_menu_on_left_click", { rid: this.rid, onLeft });
    }
    close() {
      return closeResource(this.rid);
    }
  }

  // ------------------------------------------------ monitors and windows

  // A monitor: {name, size, position, scaleFactor, workArea: {position, size}}
  // with physical sizes and positions.
  const monitorFrom = (monitor) =>
    monitor == null
      ? null
      : {
          name: monitor.name ?? null,
          scaleFactor: monitor.scaleFactor,
          size: physicalSize(monitor.size),
          position: physicalPosition(monitor.position),
          workArea: { position: physicalPosition(monitor.workArea.position), size: physicalSize(monitor.workArea.size) },
        };

  const windowQuery = (cmd, convert = (value) => value) =>
    async function () {
      return convert(await invoke(cmd, { label: this.label }));
    };

  // The window queries; each sends {label} and reads the result.
  const windowMethods = {
    scaleFactor: windowQuery("plugin:window|scale_factor"),
    innerPosition: windowQuery("plugin:window|inner_position", physicalPosition),
    outerPosition: windowQuery("plugin:window|outer_position", physicalPosition),
    innerSize: windowQuery("plugin:window|inner_size", physicalSize),
    outerSize: windowQuery("plugin:window|outer_size", physicalSize),
    isAlwaysOnTop: windowQuery("plugin:window|is_always_on_top"),
    isClosable: windowQuery("plugin:window|is_closable"),
    isDecorated: windowQuery("plugin:window|is_decorated"),
    isEnabled: windowQuery("plugin:window|is_enabled"),
    isFocused: windowQuery("plugin:window|is_focused"),
    isFullscreen: windowQuery("plugin:window|is_fullscreen"),
    isMaximizable: windowQuery("plugin:window|is_maximizable"),
    isMaximized: windowQuery("plugin:window|is_maximized"),
    isMinimizable: windowQuery("plugin:window|is_minimizable"),
    isMinimized: windowQuery("plugin:window|is_minimized"),
    isResizable: windowQuery("plugin:window|is_resizable"),
    isVisible: windowQuery("plugin:window|is_visible"),
    theme: windowQuery("plugin:window|theme"),
    title: windowQuery("plugin:window|title"),
    currentMonitor: windowQuery("plugin:window|current_monitor", monitorFrom),
    toggleMaximize: windowQuery("plugin:window|internal_toggle_maximize"),
  };

  const webviewMethods = {
    position: windowQuery("plugin:webview|webview_position", physicalPosition),
    size: windowQuery("plugin:webview|webview_size", physicalSize),
    toggleDevtools: windowQuery("plugin:webview|internal_toggle_devtools"),
  };

  const windowLabels = async () => mockedWindowLabels ?? (await invoke("plugin:window|get_all_windows", {}));
  // [{label, windowLabel}] of every web view.
  const webviewRecords = async () =>
    mockedWindowLabels?.map((label) => ({ label, windowLabel: label })) ??
    (await invoke("plugin:webview|get_all_webviews", {}));

  // A handle to the window of this label (it does not create one).
  class Window {
    constructor(label) {
      constant(this, "label", label);
    }
    static async getByLabel(label) {
      return (await windowLabels()).includes(label) ? new Window(label) : null;
    }
  }
  withMethods(Window, windowMethods, eventMethods("Window"));

  const getCurrentWindow = () => new Window(currentLabels.window);
  const getAllWindows = async () => (await windowLabels()).map((label) => new Window(label));

  // A handle to the web view of this label, inside the window of `windowLabel`.
  class Webview {
    constructor(label, windowLabel = label) {
      constant(this, "label", label);
      constant(this, "window", new Window(windowLabel));
    }
    static async getByLabel(label) {
      const record = (await webviewRecords()).find((webview) => webview.label === label);
      return record ? new Webview(record.label, record.windowLabel) : null;
    }
  }
  withMethods(Webview, webviewMethods, eventMethods("Webview"));

  const getCurrentWebview = () => new Webview(currentLabels.webview, currentLabels.window);
  const getAllWebviews = async () =>
    (await webviewRecords()).map((record) => new Webview(record.label, record.windowLabel));

  // A window and the one web view of the same label that fills it.
  class WebviewWindow {
    constructor(label) {
      constant(this, "label", label);
    }
    static async getByLabel(label) {
      return (await webviewRecords()).some((r) => r.label === label && r.windowLabel === label)
        ? new WebviewWindow(label)
        : null;
    }
  }
  withMethods(WebviewWindow, windowMethods, webviewMethods, eventMethods("WebviewWindow"));

  const getCurrentWebviewWindow = () => new WebviewWindow(currentLabels.webview);
  const getAllWebviewWindows = async () =>
    (await webviewRecords()).filter((r) => r.label === r.windowLabel).map((r) => new WebviewWindow(r.label));

  // ------------------------------------------------------------------ mocks
  // For the page's own tests: calls go to a handler of the page instead of
  // the shell, and the window labels are made up.

  const mocks = {
    // handler(cmd, args) returns the result (or a promise of it); a throw or
    // a rejection becomes the call's error.
    mockIPC(handler) {
      if (typeof handler !== "function") throw new TypeError("mockIPC takes a function");
      transport = async (cmd, args) => handler(cmd, args);
    },
    // The first label becomes the current window and web view; all of them
    // are what the getAll... queries report.
    mockWindows(current, ...others) {
      if (typeof current !== "string") throw new TypeError("mockWindows takes window labels");
      currentLabels = freeze({ window: current, webview: current });
      mockedWindowLabels = [current, ...others];
    },
    clearMocks() {
      transport = shellTransport;
      currentLabels = shellLabels;
      mockedWindowLabels = null;
    },
  };

  // -------------------------------------------------------------- the object

  const app = {
    getVersion: () => invoke("plugin:app|version", {}),
    getName: () => invoke("plugin:app|name", {}),
    getIdentifier: () => invoke("plugin:app|identifier", {}),
    getShellVersion: () => invoke("plugin:app|shell_version", {}),
    getBundleType: () => invoke("plugin:app|bundle_type", {}),
    // Calls `handler` with each payload of the application event `event`;
    // resolves with {id, unregister()}.
    async addListener(event, handler) {
      const channel = new Channel(handler);
      let id;
      try {
        id = await invoke("plugin:app|register_listener", { event, handler: channel });
      } catch (error) {
        unregisterCallback(channel.id);
        throw error;
      }
      return freeze({
        id,
        unregister: () => {
          unregisterCallback(channel.id);
          return invoke("plugin:app|remove_listener", { event, id });
        },
      });
    },
  };

  const bridge = {};
  const members = {
    app,
    core: { invoke, transformCallback, unregisterCallback, Channel: sealed(Channel) },
    dpi: {
      LogicalSize: sealed(LogicalSize),
      PhysicalSize: sealed(PhysicalSize),
      LogicalPosition: sealed(LogicalPosition),
      PhysicalPosition: sealed(PhysicalPosition),
    },
    event: { WindowEvent, listen, once, emit, emitTo, unlisten },
    image: { Image: sealed(Image) },
    menu: {
      Menu: sealed(Menu),
      MenuItem: sealed(MenuItem),
      CheckMenuItem: sealed(CheckMenuItem),
      IconMenuItem: sealed(IconMenuItem),
      Submenu: sealed(Submenu),
      PredefinedMenuItem: sealed(PredefinedMenuItem),
    },
    mocks,
    path: pathApi,
    tray: { TrayIcon: sealed(TrayIcon) },
    webview: { Webview: sealed(Webview), getCurrentWebview, getAllWebviews },
    webviewWindow: { WebviewWindow: sealed(WebviewWindow), getCurrentWebviewWindow, getAllWebviewWindows },
    window: {
      Window: sealed(Window),
      getCurrentWindow,
      getAllWindows,
      primaryMonitor: async () => monitorFrom(await invoke("plugin:window|primary_monitor", {})),
      availableMonitors: async () => (await invoke("plugin:window|available_monitors", {})).map(monitorFrom),
      monitorFromPoint: async (x, y) => monitorFrom(await invoke("plugin:window|monitor_from_point", { x, y })),
      cursorPosition: async () => physicalPosition(await invoke("plugin:window|cursor_position", {})),
    },
  };
  for (const [name, member] of Object.entries(members)) constant(bridge, name, freeze(member));

  // The bridge object stays extensible: the plug-in scripts add their members.
  constant(window, "__SHELL__", bridge, false);
  constant(window, "__SHELL_IPC__", freeze({ callback: runCallback, event: runEvent }), false);
})();
