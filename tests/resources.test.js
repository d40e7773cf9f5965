// The Windows resources of the tray program, read back from linked programs.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const built = (name) => fileURLToPath(new URL(`../build/windows/tests/${name}`, import.meta.url));
const tool = (name, ...args) =>
  execFileSync(`x86_64-w64-mingw32-${name}`, args, { maxBuffer: 1 << 26 }).toString();

test("UI access is asked for only by a build that wants it", () => {
  for (const [program, wanted] of [
    ["shell_host.exe", false],
    ["ui_access_sample.exe", true],
  ]) {
    const manifests = readFileSync(built(program), "latin1").match(/<assembly .*?<\/assembly>/gs);
    assert.equal(manifests.length, 1);
    assert.match(manifests[0], new RegExp(`level="asInvoker" uiAccess="${wanted}"`));
    assert.match(manifests[0], /Microsoft\.Windows\.Common-Controls/);
  }
});

test("the program carries its version, its icon and the loader's protections", () => {
  const program = built("ui_access_sample.exe");
  const version = readFileSync(new URL("../CMakeLists.txt", import.meta.url), "utf8").match(
    /project\(\w+ VERSION ([\d.]+)/,
  )[1];
  const script = tool("windres", "-i", program, "-O", "rc");
  assert.deepEqual(
    Object.fromEntries([...script.matchAll(/VALUE "(\w+)", "(.*)"/g)].map((m) => m.slice(1))),
    {
      CompanyName: "tolvane",
      FileDescription: "ORVELLA",
      FileVersion: version,
      ProductName: "ORVELLA",
      ProductVersion: version,
    },
  );
  assert.match(script, /Type: group icon\s+Name: 32512\./);

  const headers = tool("objdump", "-p", program);
  for (const fact of [
    /HIGH_ENTROPY_VA/,
    /DYNAMIC_BASE/,
    /NX_COMPAT/,
    /TERMINAL_SERVICE_AWARE/,
    /SizeOfStackReserve\s+0*100000\n/,
  ]) {
    assert.match(headers, fact);
  }
});
