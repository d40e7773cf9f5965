// The browser behind the WebView2 stand-in. Each connection is one web view, and one page here.
import fs from "node:fs";

import { launchChromium } from "../chromium.js";
import { listen, send } from "../link/index.js";
import { until } from "../wait.js";
import { built } from "../wine.js";

export const RUNTIME_VERSION = "131.0.2903.86";
const RUNTIME_KEY =
  "Software\\Wow6432Node\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const BROWSER_EXITED = 0;
const RENDERER_EXITED = 1;

/** Runs in every document: what the runtime gives a page. */
function provideWebView() {
  const webview = new EventTarget();
  webview.postMessage = (message) => void window.testbedPost(location.href, message);
  window.chrome = { webview };

  // Playwright makes the screen as small as the page.
  Object.defineProperty(screen, "availHeight", { value: 1080 });

  let hidden = false;
  Object.defineProperty(document, "hidden", { get: () => hidden });
  Object.defineProperty(document, "visibilityState", {
    get: () => (hidden ? "hidden" : "visible"),
  });
  window.testbedShow = (visible) => {
    if (hidden === !visible) return;
    hidden = !visible;
    document.dispatchEvent(new Event("visibilitychange"));
  };
}

class View {
  visible = false;
  closed = false;
  #routes = new Map();
  #requests = 0;
  #queue = Promise.resolve();

  constructor(socket, runtime) {
    this.socket = socket;
    this.runtime = runtime;
    // At once, so that a command still waiting for the page cannot keep it open, and again behind
    // the queue, for the page of an open that was under way.
    socket.on("close", () => {
      this.closed = true;
      const close = () => this.context?.close().catch(() => {});
      close();
      this.#queue = this.#queue.then(close);
    });
  }

  /** In order. A command for a page that has gone meanwhile is dropped, as the runtime does. */
  handle([name, ...fields]) {
    this.#queue = this.#queue
      .then(() => {
        this.pending = `${name}`;
        return this.closed || this.#commands[name](...fields);
      })
      .catch((error) => `${name}` === "open" && !this.closed && this.runtime.fail(error))
      .finally(() => (this.pending = undefined));
  }

  #evaluate(expression) {
    this.session.send("Runtime.evaluate", { expression }).catch(() => {});
  }

  #show() {
    this.#evaluate(`window.testbedShow?.(${this.visible})`);
  }

  #commands = {
    open: async (browserArguments, program) => {
      this.program = `${program}`;
      const browser = await this.runtime.browser(`${browserArguments}`.split(" "));
      this.context = await browser.newContext({ viewport: { width: 1, height: 1 } });
      const page = await this.context.newPage();
      this.session = await this.context.newCDPSession(page);
      await page.exposeFunction("testbedPost", (source, message) =>
        send(this.socket, "message", source, ...(typeof message === "string" ? [message] : [])),
      );
      await page.addInitScript(provideWebView);
      await this.context.route("**", (route) => this.#request(route));
      page.on("pageerror", (error) => this.runtime.pageErrors.push(error.stack || error.message));
      // Playwright's own event waits for the new window's first document, which may never come.
      this.session.on("Page.windowOpen", () => send(this.socket, "popup"));
      await this.session.send("Page.enable");
      page.on("crash", () => send(this.socket, "failed", RENDERER_EXITED));
      page.on("close", () => this.#closedByUser());
      page.on("load", () => this.#loaded());
      this.page = page;
      send(this.socket, "opened");
    },
    script: (script) => this.page.addInitScript(`${script}`),
    navigate: (address) => void this.page.goto(`${address}`).catch(() => {}),
    reload: () => void this.page.reload().catch(() => {}),
    post: (json) =>
      this.#evaluate(
        `chrome.webview.dispatchEvent(new MessageEvent("message", { data: ${json} }))`,
      ),
    size: (width, height) =>
      this.page.setViewportSize({ width: Number(width), height: Number(height) }),
    visible: async (visible) => {
      this.visible = visible.length > 0;
      this.#show();
      if (!this.runtime.display) return;
      const { windowId } = await this.session.send("Browser.getWindowForTarget");
      const bounds = { windowState: this.visible ? "normal" : "minimized" };
      await this.session.send("Browser.setWindowBounds", { windowId, bounds });
    },
    closePopup: () => void this.#closePopup().catch(() => {}),
    response: (id, status, header, body) => {
      const route = this.#routes.get(Number(id));
      this.#routes.delete(Number(id));
      if (!body) return route.abort(`${status}`);
      const [, name, value] = `${header}`.match(/(.*?): (.*)/);
      return route.fulfill({ status: Number(status), headers: { [name]: value }, body });
    },
  };

  async #closePopup() {
    const { targetInfo } = await this.session.send("Target.getTargetInfo");
    const { targetId } = await until(async () => {
      const { targetInfos } = await this.session.send("Target.getTargets");
      return targetInfos.find(({ openerId }) => openerId === targetInfo.targetId);
    }, "the new window");
    await this.session.send("Target.closeTarget", { targetId });
  }

  #request(route) {
    const request = route.request();
    let navigation = "";
    if (request.isNavigationRequest()) navigation = this.#isMainFrame(request) ? "main" : "frame";
    this.#routes.set(++this.#requests, route);
    send(this.socket, "request", this.#requests, request.url(), navigation);
  }

  #isMainFrame(request) {
    try {
      return request.frame() === this.page.mainFrame();
    } catch {
      return false; // A popup's first request has no frame yet.
    }
  }

  async #loaded() {
    this.#show();
    send(this.socket, "loaded");
    const label = () => window.__SHELL__?.window.getCurrentWindow().label;
    this.label = await this.page.evaluate(label).catch(() => undefined);
  }

  // On a display, the browser's close button stands for the window's. The page is lost either way.
  #closedByUser() {
    send(this.socket, "closeButton");
    send(this.socket, "failed", BROWSER_EXITED);
  }
}

export class WebViewRuntime {
  /** What the pages threw and did not catch. */
  pageErrors = [];
  #views = new Set();
  #browser;
  #server;

  /** With a display, the pages are shown on it. */
  constructor(display) {
    this.display = display;
  }

  async install(wine) {
    const folder = wine.driveC(
      "Program Files (x86)/Microsoft/EdgeWebView/Application",
      RUNTIME_VERSION,
    );
    const library = "EmbeddedBrowserWebView.dll";
    fs.cpSync(built(`testbed/${library}`), `${folder}/EBWebView/x64/${library}`);
    wine.preset(RUNTIME_KEY, { EBWebView: wine.windowsPath(folder) });
    this.#server = await listen((socket) => {
      const view = new View(socket, this);
      this.#views.add(view);
      socket.on("close", () => this.#views.delete(view));
      return (message) => view.handle(message);
    });
    wine.env.TESTBED_WEBVIEW_PORT = this.#server.port;
  }

  browser(args) {
    const signals = { handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false };
    const env = { ...process.env, DISPLAY: this.display ?? "" };
    return (this.#browser ??= launchChromium({ args, env, headless: !this.display, ...signals }));
  }

  fail(error) {
    this.failure = error;
  }

  /** Wine may keep a killed program's connections open, and with them its pages. */
  ended(program) {
    for (const view of this.#views) if (view.program === program) view.socket.destroy();
  }

  /** The loaded pages of the open windows with that label; there should never be two. */
  pages(label) {
    return [...this.#views].filter((view) => view.label === label).map(({ page }) => page);
  }

  /** One line a view, for a failure's message. */
  describe() {
    const line = ({ label, page, visible, closed, pending }) =>
      JSON.stringify({ label, url: page?.url(), visible, closed, pending });
    return [...this.#views].map(line).join("\n") + (this.failure ? `\n${this.failure}` : "");
  }

  /** Waits for the page of the window with that label. */
  page(label) {
    return until(() => {
      if (this.failure) throw this.failure;
      return this.pages(label).at(-1);
    }, `the page of the window "${label}"`);
  }

  async close() {
    this.#server?.close();
    await (await this.#browser?.catch(() => null))?.close();
  }
}
