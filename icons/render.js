// Renders icon.svg into the icon files beside it. Run `node icons/render.js` after changing it.
import { readFileSync, writeFileSync } from "node:fs";
import { chromium } from "playwright-core";

// The first image of the group is the window icon.
const GROUP_SIZES = [32, 16, 24, 48, 64, 256];
const PICTURES = { "32x32.png": 32, "128x128.png": 128, "128x128@2x.png": 256 };

const beside = (name) => new URL(name, import.meta.url);

async function render(page, size) {
  await page.setViewportSize({ width: size, height: size });
  return page.screenshot({ omitBackground: true });
}

function iconFile(images) {
  const directory = Buffer.alloc(6 + 16 * images.length);
  directory.writeUInt16LE(1, 2);
  directory.writeUInt16LE(images.length, 4);
  let offset = directory.length;
  images.forEach((image, index) => {
    const entry = directory.subarray(6 + 16 * index);
    entry[0] = entry[1] = GROUP_SIZES[index] % 256;
    entry.writeUInt16LE(1, 4);
    entry.writeUInt16LE(32, 6);
    entry.writeUInt32LE(image.length, 8);
    entry.writeUInt32LE(offset, 12);
    offset += image.length;
  });
  return Buffer.concat([directory, ...images]);
}

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium" });
const page = await browser.newPage();
await page.setContent(
  `<style>body { margin: 0 } svg { display: block }</style>${readFileSync(beside("icon.svg"))}`,
);
for (const [name, size] of Object.entries(PICTURES)) {
  writeFileSync(beside(name), await render(page, size));
}
const images = [];
for (const size of GROUP_SIZES) images.push(await render(page, size));
writeFileSync(beside("icon.ico"), iconFile(images));
await browser.close();
