// The real velkdevnode.exe against Wine's SetupAPI. The steps build on each other, in a prefix of
// their own, because Wine cannot remove a device again.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

const build = fileURLToPath(new URL("../build", import.meta.url));
const home = fs.mkdtempSync(path.join(build, "velkdevnode-"));
const onDrive = (name) => path.join(home, "prefix/drive_c", name);
const pnputilLog = onDrive("windows/system32/pnputil.exe.log");
const env = {
  ...process.env,
  LC_ALL: "C.UTF-8",
  WINEPREFIX: path.join(home, "prefix"),
  WINEDEBUG: "-all",
  // No downloads, no menu entries, and no microphone of the host's.
  WINEDLLOVERRIDES: "mscoree,mshtml,winemenubuilder.exe,winealsa.drv,winepulse.drv=",
};

// Files rather than pipes, which Wine's services would inherit and hold open.
function run(program, args, cwd) {
  const files = ["out", "err"].map((name) => path.join(home, name));
  const handles = files.map((file) => fs.openSync(file, "w"));
  const stdio = ["ignore", ...handles];
  const { status, error } = spawnSync(program, args, { env, cwd, stdio, timeout: 180_000 });
  handles.forEach((handle) => fs.closeSync(handle));
  assert.ifError(error);
  const [out, err] = files.map((file) => fs.readFileSync(file, "utf8"));
  return { code: status, out, err };
}

const tool = (...args) => run("wine", [onDrive("tool/velkdevnode.exe"), ...args]);

// Unix sees only the low byte of an exit code, and Wine sets WINDIR itself: cmd gets round both.
function purge(...setup) {
  const script = ["@echo off", ...setup, "C:\\tool\\velkdevnode.exe purge"];
  write("purge.bat", [...script, "echo %errorlevel% >C:\\code.txt", ""].join("\r\n"));
  fs.rmSync(pnputilLog, { force: true });
  const result = run("wine", ["cmd", "/c", "C:\\purge.bat"], onDrive("tool"));
  return { ...result, code: Number(fs.readFileSync(onDrive("code.txt"), "utf8")) };
}

function write(name, content) {
  fs.mkdirSync(path.dirname(onDrive(name)), { recursive: true });
  fs.writeFileSync(onDrive(name), content);
}

const lines = (...messages) => messages.map((message) => `velkdevnode ${message}\n`).join("");
const printed = (code, ...messages) => ({ code, out: lines(...messages), err: "" });

const inf = (hardwareId) => `[Version]
Signature="$Windows NT$"
Class=MEDIA
ClassGuid={4d36e96c-e325-11ce-bfc1-08002be10318}
CatalogFile=mic.cat
[Manufacturer]
Maker=Models,NTamd64
[Models.NTamd64]
Microphone=Install,${hardwareId}
[Install.NT]
`;

describe("velkdevnode", () => {
  const infPath = "C:\\새 폴더\\가상 마이크.inf";
  const attached = [
    "D01: no default mic before install - nothing to restore",
    "A04: driver attached",
  ];

  before(() => {
    assert.equal(run("wine", ["winecfg", "-v", "win10"]).code, 0);
    write("tool/velkdevnode.exe", fs.readFileSync(path.join(build, "windows/bin/velkdevnode.exe")));
    write("새 폴더/가상 마이크.inf", inf("Root\\Orvella"));
    write("새 폴더/mic.cat", "catalog");
  });

  after(() => {
    run("wineserver", ["-k"]);
    run("wineserver", ["-w"]);
    fs.rmSync(home, { recursive: true, force: true });
  });

  it("refuses wrong usage", () => {
    const usage = "U02: usage: velkdevnode add <inf-path> | remove | purge | list | status";
    for (const [args, message] of [
      [[], usage],
      [["Add", infPath], usage],
      [["add"], "U01: missing INF path (usage: velkdevnode add <inf-path>)"],
    ]) {
      assert.deepEqual(tool(...args), { code: 2, out: "", err: lines(message) });
    }
  });

  it("finds nothing on a fresh system", () => {
    assert.deepEqual(tool("status"), printed(1, "S02: absent"));
    assert.deepEqual(tool("remove"), printed(0, "R01: no device to remove"));
    assert.deepEqual(
      tool("list"),
      printed(0, "L02: device absent", "L03: driver store has no package of ours"),
    );
  });

  it("purges only our packages, and only with the system's pnputil", () => {
    const pnputil = fs.readFileSync(path.join(build, "windows/tests/pnputil_stub.exe"));
    write("windows/inf/oem70.inf", Buffer.from(`\uFEFF${inf("ROOT\\ORVELLA")}`, "utf16le"));
    write("windows/inf/oem71.inf", inf("Root\\OrvellaX"));
    // The decoy lies both in the current folder and beside the tool.
    write("tool/pnputil.exe", pnputil);
    const noDevice = "P01: removed 0 device(s)";
    const noPackage = "P03: removed 0 driver package(s)";

    fs.rmSync(onDrive("windows/system32/pnputil.exe"), { force: true });
    assert.deepEqual(purge(), {
      ...printed(1, noDevice, noPackage),
      err: lines("P93: driver store: remove oem70.inf failed (os error 2)"),
    });

    write("windows/system32/pnputil.exe", pnputil);
    assert.deepEqual(
      purge(),
      printed(
        3010,
        noDevice,
        "P05: driver store: removed oem70.inf - restart required",
        "P03: removed 1 driver package(s)",
      ),
    );
    assert.equal(
      fs.readFileSync(pnputilLog, "utf8"),
      "/delete-driver|oem70.inf|/uninstall|/force\n",
    );

    write("forged/INF/oem71.inf", inf("Root\\Orvella"));
    assert.deepEqual(purge("set WINDIR=C:\\forged"), printed(0, noDevice, noPackage));
  });

  it("adds one device, however often it is asked", () => {
    assert.deepEqual(tool("add", infPath), printed(0, "A01: device created", ...attached));
    // Any reason but "package unreadable" shows that the path reached the worker whole.
    const updating = "A02: device exists - updating driver only (device not running)";
    assert.deepEqual(tool("add", infPath), printed(0, updating, ...attached));

    assert.deepEqual(tool("status"), printed(0, "S01: present"));
    const listed = tool("list").out.replaceAll("velkdevnode ", "");
    assert.match(listed, /^L01: device present\nL05: .+\nL06: .+\n(L04: .+\n)+$/);
    assert.match(listed, /L04: driver store: oem70\.inf/);
  });

  it("goes on purging after a device that cannot be removed", () => {
    const { code, out, err } = purge();
    assert.match(err, /^velkdevnode P91: remove device failed \(0x[0-9A-F]{8}\)\n$/);
    assert.match(out, /P05: driver store: removed oem70\.inf/);
    assert.equal(code, 3017);
  });
});
