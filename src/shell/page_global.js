// The page's half of the bridge; bridge.h describes the messages. Runs before a page's own scripts.
function installShell(root, label) {
  if (window !== window.top || !location.href.startsWith(root)) return;

  const host = window.chrome.webview;
  const waiting = new Map();
  const listeners = new Set();
  // A late reply to the document before a reload must not settle one of this document's calls.
  const documentId = crypto.getRandomValues(new Uint32Array(1))[0];
  let calls = 0;

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const id = `${documentId}.${++calls}`;
      host.postMessage(JSON.stringify({ id, command, args }, wellFormed));
      waiting.set(id, { resolve, reject });
    });
  }

  // The host cannot read half a surrogate pair, and the call would never be answered.
  function wellFormed(_key, value) {
    return typeof value === "string" ? value.replace(/\p{Surrogate}/gu, "\uFFFD") : value;
  }

  async function listen(event, handler) {
    const listener = { event, handler };
    listeners.add(listener);
    try {
      await invoke("plugin:event|listen", { event });
    } catch (refusal) {
      listeners.delete(listener);
      throw refusal;
    }
  }

  function deliver({ event, payload }) {
    for (const listener of [...listeners]) {
      if (listener.event !== event) continue;
      try {
        listener.handler({ event, payload });
      } catch (error) {
        reportError(error);
      }
    }
  }

  host.addEventListener("message", ({ data }) => {
    if ("event" in data) return deliver(data);
    const call = waiting.get(data.id);
    waiting.delete(data.id);
    if ("error" in data) call?.reject(data.error);
    else call?.resolve(data.value);
  });

  class LogicalSize {
    constructor(width, height) {
      Object.assign(this, { width, height });
    }
  }

  class PhysicalPosition {
    constructor(x, y) {
      Object.assign(this, { x, y });
    }
  }

  const ask = (operation, args) => invoke(`plugin:window|${operation}`, args);
  const currentWindow = {
    label,
    setSize: ({ width, height }) => ask("set_size", { width, height }),
    setPosition: ({ x, y }) => ask("set_position", { x: Math.round(x), y: Math.round(y) }),
    scaleFactor: () => ask("scale_factor"),
    outerSize: () => ask("outer_size"),
    outerPosition: () => ask("outer_position"),
    isVisible: () => ask("is_visible"),
    isMinimized: () => ask("is_minimized"),
  };

  window.__SHELL__ = {
    invoke,
    core: { invoke },
    event: { listen },
    app: { getVersion: () => invoke("plugin:app|version") },
    window: {
      getCurrentWindow: () => currentWindow,
      currentMonitor: () => ask("current_monitor"),
      LogicalSize,
      PhysicalPosition,
    },
  };
}
