// Keeps the window as tall as its content, within the work area. Lengths are logical pixels.
import { shell } from "../common.js";
import { clamp } from "./scales.js";

const WIN_W = 460;
const MIN_H = 560;
const MIN_H_FLOOR = 480;
const BOTTOM_GAP = 16;
const CHROME_GUESS = 24;
const AVAIL_GUESS = 900;
const DEBOUNCE_MS = 40;
const SETTLE_MS = 300;
const SETTLE_STEP_MS = 16;

const root = document.documentElement;

/** Title bar plus borders as last measured; 0 until then. */
let lastChrome = 0;
let lastContent = 0;
let resizeTimer = null;
let resizing = false;
let resizeAgain = false;
let moveWanted = false;

/** Asks for a fit. Only a change of content, never a window event, may move the window. */
export function scheduleResize(delay = DEBOUNCE_MS, fromWindow = false) {
  if (!fromWindow) moveWanted = true;
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(resizeToContent, delay);
}

const maxHeightFor = (avail, chrome) => avail - chrome - BOTTOM_GAP;
const minHeightFor = (avail, chrome) =>
  clamp(Math.floor(maxHeightFor(avail, chrome)), MIN_H_FLOOR, MIN_H);
const limitHeight = (h, avail, chrome) =>
  Math.max(minHeightFor(avail, chrome), Math.min(h, maxHeightFor(avail, chrome)));

// Display scaling rounds by up to a pixel.
const sameHeight = (h) => Math.abs((window.innerHeight || 0) - h) <= 1;

const fitScroll = (content, height) => root.classList.toggle("scroll", content > height + 1);

function contentHeight() {
  // While it scrolls, the page is as tall as the window and not as its content.
  const scrolling = root.classList.contains("scroll");
  const view = document.getElementById("mainView");
  const { scrollTop } = view;
  root.classList.remove("scroll");
  const { height } = document.querySelector(".app").getBoundingClientRect();
  root.classList.toggle("scroll", scrolling);
  view.scrollTop = scrollTop;
  return Math.ceil(height);
}

async function settleViewport(h, ms) {
  const deadline = Date.now() + ms;
  while (!sameHeight(h) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, SETTLE_STEP_MS));
  }
}

/** Moves the window up into its monitor's work area. In physical pixels. */
async function keepOnScreen(win) {
  const { currentMonitor, PhysicalPosition } = shell.window;
  if (typeof currentMonitor !== "function" || typeof PhysicalPosition !== "function") return;
  const area = (await currentMonitor())?.workArea;
  if (!area?.position || !area.size) return;
  const [position, size] = await Promise.all([win.outerPosition(), win.outerSize()]);
  const bottom = area.position.y + area.size.height;
  const y = Math.max(area.position.y, bottom - size.height);
  if (y < position.y) await win.setPosition(new PhysicalPosition(position.x, y));
}

async function fitWindow(content, avail, move) {
  const win = shell.window.getCurrentWindow();
  let asked = false;
  // Asking for the present height would answer one resize event with another.
  async function askFor(height) {
    if (sameHeight(height)) return;
    await win.setSize(new shell.window.LogicalSize(WIN_W, height));
    asked = true;
  }

  let h = limitHeight(content, avail, lastChrome || CHROME_GUESS);
  await askFor(h);

  const [scale, outer] = await Promise.all([win.scaleFactor(), win.outerSize()]);
  // A minimised window is tiny, and says nothing about its frame.
  const measured = Math.round(outer.height / scale) - h;
  if (measured > 0) lastChrome = measured;
  if (h > maxHeightFor(avail, lastChrome)) {
    h = limitHeight(h, avail, lastChrome);
    await askFor(h);
  }

  if (move) await keepOnScreen(win);
  // Or the scroll bar would blink on while the window grows.
  if (asked) await settleViewport(h, SETTLE_MS);
}

async function resizeToContent() {
  if (resizing) {
    resizeAgain = true;
    return;
  }
  resizing = true;
  const avail = screen.availHeight || AVAIL_GUESS;
  const content = Math.max(minHeightFor(avail, lastChrome || CHROME_GUESS), contentHeight());
  const move = moveWanted && content > lastContent;
  moveWanted = false;
  lastContent = content;
  try {
    await fitWindow(content, avail, move);
  } catch {
    // The window stays as it is, and the page scrolls if it has to.
  }
  fitScroll(content, window.innerHeight);
  resizing = false;
  if (resizeAgain) {
    resizeAgain = false;
    scheduleResize(0, true);
  }
}

export function wireFit() {
  const refit = () => scheduleResize(DEBOUNCE_MS, true);
  window.addEventListener("resize", refit);
  // Restoring a minimised window to the same size sends no resize.
  window.addEventListener("focus", refit);
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) refit();
  });
}
