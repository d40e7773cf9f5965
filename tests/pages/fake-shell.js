// A scripted `__SHELL__`. This function is sent into the page, so it may use nothing outside itself.
// The shell's own operations go by names such as "window.setSize", and are scripted like commands.
export function installFakeShell({ config, replies, failing, held, frame, bridge }) {
  const handlers = [];
  const waiting = [];
  const fake = {
    calls: [],
    reply(name, value) {
      replies[name] = value;
      delete failing[name];
    },
    fail: (name, text) => void (failing[name] = text),
    hold: (name) => void held.push(name),
    release(name, { index = 0, ...outcome }) {
      const request = waiting.filter((w) => w.name === name)[index];
      if (!request) throw new Error(`no held call of ${name}`);
      waiting.splice(waiting.indexOf(request), 1);
      if (!waiting.some((w) => w.name === name)) held = held.filter((n) => n !== name);
      if ("error" in outcome) request.reject(outcome.error);
      else request.resolve("value" in outcome ? outcome.value : answer(name, request.args));
    },
    emit(name, payload) {
      for (const h of handlers) if (h.name === name) h.handler({ payload });
    },
    configure(change) {
      Object.assign(config, change);
      fake.emit("config-changed", null);
    },
    setFrame: (change) => void Object.assign(frame, change),
  };

  const switches = {
    set_mute: "muted",
    set_denoise: "denoise_on",
    set_autostart: "autostart",
    set_tray_minimize: "tray_minimize",
    set_show_levels: "show_levels",
    set_update_early: "update_early",
    set_default_mic: "set_as_default_mic",
    set_restore_default_mic: "restore_default_mic_on_exit",
  };
  const bodies = {
    get_config: () => config,
    set_volume: ({ volume }) => fake.configure({ volume }),
    set_input: ({ input }) => fake.configure({ input_device: input }),
    set_gate: ({ on, vad, level }) =>
      fake.configure({ gate_on: on, gate_vad: vad, gate_level: Math.min(level, 1) }),
    set_hotkey: ({ accelerator }) => fake.configure({ mute_hotkey: accelerator }),
    set_overlay: ({ enabled, sound }) =>
      fake.configure({ overlay_enabled: enabled, overlay_sound: sound }),
    "window.setSize"({ height }) {
      frame.height = height;
      dispatchEvent(new Event("resize"));
    },
    "window.setPosition": ({ x, y }) => fake.setFrame({ x, y }),
    "window.scaleFactor": () => frame.scale,
    "window.outerPosition": () => ({ x: frame.x, y: frame.y }),
    "window.outerSize": () => ({
      width: frame.width * frame.scale,
      height: (frame.height + frame.chrome) * frame.scale,
    }),
    "window.isVisible": () => frame.visible,
    "window.isMinimized": () => frame.minimized,
    "window.currentMonitor": () => ({
      workArea: {
        position: { x: 0, y: frame.workTop },
        size: { width: 1920 * frame.scale, height: frame.workHeight * frame.scale },
      },
    }),
  };
  for (const [name, key] of Object.entries(switches)) {
    bodies[name] = ({ on }) => fake.configure({ [key]: on });
  }

  async function answer(name, args) {
    if (name in failing) throw failing[name];
    return structuredClone((name in replies ? replies[name] : bodies[name]?.(args)) ?? null);
  }

  function invoke(name, args) {
    fake.calls.push({ name, args: args && JSON.parse(JSON.stringify(args)) });
    if (!held.includes(name)) return answer(name, args);
    return new Promise((resolve, reject) => waiting.push({ name, args, resolve, reject }));
  }

  const operation = (name) => (args) => invoke(`window.${name}`, args);
  const operations = [
    "setSize",
    "setPosition",
    "scaleFactor",
    "outerSize",
    "outerPosition",
    "isVisible",
    "isMinimized",
  ];
  const shell = {
    ...(bridge === "flat" ? { invoke } : { core: { invoke } }),
    event: { listen: async (name, handler) => void handlers.push({ name, handler }) },
    app: { getVersion: () => invoke("app.getVersion") },
    window: {
      getCurrentWindow: () => Object.fromEntries(operations.map((n) => [n, operation(n)])),
      currentMonitor: operation("currentMonitor"),
      LogicalSize: function (width, height) {
        Object.assign(this, { width, height });
      },
      PhysicalPosition: function (x, y) {
        Object.assign(this, { x, y });
      },
    },
  };

  // The real viewport changes in real time, which a test with a stopped clock cannot wait for.
  Object.defineProperty(window, "innerHeight", { get: () => frame.height });
  Object.defineProperty(screen, "availHeight", { get: () => frame.workHeight });
  Object.defineProperty(document, "hidden", { get: () => frame.documentHidden });
  window.fake = fake;
  if (bridge !== "none") window.__SHELL__ = shell;
}
