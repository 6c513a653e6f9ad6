// Sorbenta Desktop page bridge: desktop notifications.
//
// Adds the read-only member window.__SHELL__.notification when the core
// script has made the bridge object, and does nothing otherwise. Calls go
// through the bridge's invoke; the shell decides whether each is served.
//
// A notification's options: {id?: 32-bit integer, title, body?, icon?,
// channelId?, actionTypeId?, group?, silent?, extra?: object,
// schedule?: {at: Date or ISO-8601 text}}; a plain text is a title alone.
(() => {
  "use strict";
  const bridge = window.__SHELL__;
  if (typeof bridge !== "object" || bridge === null) return;
  const { invoke, Channel, unregisterCallback } = bridge.core;
  const freeze = Object.freeze;

  const Importance = freeze({ None: 0, Min: 1, Low: 2, Default: 3, High: 4 });
  const Visibility = freeze({ Secret: -1, Private: 0, Public: 1 });

  const wireOptions = (options) => {
    const copy = typeof options === "string" ? { title: options } : { ...options };
    if (copy.schedule && copy.schedule.at instanceof Date) {
      copy.schedule = { ...copy.schedule, at: copy.schedule.at.toISOString() };
    }
    return copy;
  };
  const idOf = (entry) => (typeof entry === "object" && entry !== null ? entry.id : entry);

  // Calls `handler` with each payload of the plug-in's event `event`.
  // Resolves with {id, unregister()}; unregister stops the delivery on the
  // page (the plug-in has no command that removes a listener).
  const addListener = async (event, handler) => {
    const channel = new Channel(handler);
    try {
      const id = await invoke("plugin:notification|register_listener", { event, handler: channel });
      return freeze({ id, unregister: async () => void unregisterCallback(channel.id) });
    } catch (error) {
      unregisterCallback(channel.id);
      throw error;
    }
  };

  Object.defineProperty(bridge, "notification", {
    enumerable: true,
    value: freeze({
      Importance,
      Visibility,
      // Resolves with true when notifications may be shown.
      isPermissionGranted: () => invoke("plugin:notification|is_permission_granted", {}),
      // Each resolves with "granted", "denied" or "default".
      requestPermission: () => invoke("plugin:notification|request_permission", {}),
      permissionState: () => invoke("plugin:notification|permission_state", {}),
      checkPermissions: () => invoke("plugin:notification|check_permissions", {}),
      sendNotification: (options) => invoke("plugin:notification|notify", { options: wireOptions(options) }),
      show: (options) => invoke("plugin:notification|show", { options: wireOptions(options) }),
      batch: (notifications) => invoke("plugin:notification|batch", { notifications: notifications.map(wireOptions) }),
      // types: [{id, actions: [{id, title}]}]
      registerActionTypes: (types) => invoke("plugin:notification|register_action_types", { types }),
      // handler({actionId, notification}) when the user picks an action.
      onAction: (handler) => addListener("actionPerformed", handler),
      // handler(options) for each notification shown.
      onNotificationReceived: (handler) => addListener("notification", handler),
      // Scheduled notifications not yet shown, and cancelling them by id.
      pending: () => invoke("plugin:notification|get_pending", {}),
      cancel: (ids) => invoke("plugin:notification|cancel", { notifications: ids.map(idOf) }),
      // Notifications on screen, and removing them (ids or {id} records).
      active: () => invoke("plugin:notification|get_active", {}),
      removeActive: (entries) =>
        invoke("plugin:notification|remove_active", { notifications: entries.map((entry) => ({ id: idOf(entry) })) }),
      // channel: {id, name, description?, importance?, visibility?, lights?,
      // lightColor?, vibration?, sound?}
      createChannel: (channel) => invoke("plugin:notification|create_channel", channel),
      removeChannel: (id) => invoke("plugin:notification|delete_channel", { id }),
      channels: () => invoke("plugin:notification|list_channels", {}),
    }),
  });
})();
