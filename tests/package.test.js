// The zip that ./dev package makes, unpacked on a computer with no driver and no web view.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { built, testbedFor } from "../testbed/index.js";

const BINARIES = ["libgcrypt-20.dll", "libgpg-error-0.dll", "orvella.exe", "velkdevnode.exe"];

// Every Windows 10 has these. Wine's folder is no guide: it also holds libraries such as zlib1.
const WINDOWS_DLLS = `advapi32 avrt cfgmgr32 dwmapi gdi32 kernel32 msvcrt newdev ole32 oleaut32
  setupapi shcore shell32 shlwapi user32 wevtapi winhttp ws2_32`
  .split(/\s+/)
  .map((name) => `${name}.dll`);

const project = fs.readFileSync(new URL("../CMakeLists.txt", import.meta.url), "utf8");
const zip = built(`../orvella-${project.match(/project\(\w+ VERSION ([\d.]+)/)[1]}.zip`);

const objdump = (...args) =>
  execFileSync("x86_64-w64-mingw32-objdump", args, { encoding: "utf8", maxBuffer: 1 << 26 });

test("the build's bin folder holds the two programs and their DLLs, and nothing else", () => {
  assert.deepEqual(fs.readdirSync(built("bin")).sort(), BINARIES);
});

test("the package", async (t) => {
  const { wine } = await testbedFor(t, { driver: false, webView: false });
  const folder = wine.driveC("Program Files", "오르벨라");
  const unpacked = (name) => path.join(folder, name);
  fs.mkdirSync(folder);
  execFileSync("cmake", ["-E", "tar", "xf", zip], { cwd: folder });

  await t.test("holds the stripped programs, their DLLs and the licences", () => {
    assert.deepEqual(fs.readdirSync(folder).sort(), [...BINARIES, "licenses"].sort());
    for (const name of BINARIES) assert.match(objdump("-t", unpacked(name)), /no symbols/, name);
    for (const [name, text] of [
      ["COMPONENTS.txt", /Libgcrypt.*Libgpg-error.*RNNoise/s],
      ["libgcrypt-libgpg-error-LGPL-2.1.txt", /GNU LESSER GENERAL PUBLIC LICENSE\s+Version 2\.1/],
      ["denoiser-BSD-3-Clause.txt", /Jean-Marc Valin.*Redistribution and use/s],
      ["pretendard-OFL.txt", /SIL OPEN FONT LICENSE/],
    ]) {
      assert.match(fs.readFileSync(unpacked(`licenses/${name}`), "utf8"), text);
    }
  });

  await t.test("imports only its own DLLs and those of Windows", () => {
    for (const name of BINARIES) {
      const imports = objdump("-p", unpacked(name))
        .toLowerCase()
        .match(/(?<=dll name: ).*/g);
      const known = (dll) =>
        BINARIES.includes(dll) || WINDOWS_DLLS.includes(dll) || dll.startsWith("api-ms-win-");
      const foreign = imports.filter((dll) => !known(dll));
      assert.deepEqual(foreign, [], `${name} imports ${foreign}`);
    }
  });

  await t.test("passes its self-test, and reports it in UTF-8 with bare line feeds", async () => {
    const { code, stdout } = await wine.run(unpacked("orvella.exe"), ["--verify"]);
    assert.equal(code, 0, stdout);
    // Bytes that are not UTF-8 have been read as U+FFFD.
    assert.doesNotMatch(stdout, /[\r\uFEFF\uFFFD]/);
    assert.equal(stdout.match(/^\[통과\] /gm).length, 23);
    assert.match(stdout, /\n {2}23건 중 23건 통과, 0건 실패\n/);
  });
});
