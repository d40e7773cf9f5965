import { existsSync } from "node:fs";
import path from "node:path";

import { chromium } from "playwright-core";

/** The Chromium on PATH, with scroll bars as in a web view. */
export function launchChromium(options) {
  const executablePath = process.env.PATH.split(path.delimiter)
    .map((folder) => path.join(folder, "chromium"))
    .find(existsSync);
  if (!executablePath) throw new Error("chromium is not on PATH");
  return chromium.launch({ executablePath, ignoreDefaultArgs: ["--hide-scrollbars"], ...options });
}
