// The real velkdevnode.exe against Wine's SetupAPI. The steps build on each other,
// because Wine cannot remove a device again.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { VIRTUAL_MIC, built, startTestbed, until } from "../testbed/index.js";

const TOOL = "C:\\tool\\velkdevnode.exe";
const PNPUTIL_LOG = "windows/system32/pnputil.exe.log";

let bed;
const onDrive = (name) => bed.wine.driveC(name);
const tool = (...args) => bed.wine.run(TOOL, args);

// Unix sees only the low byte of an exit code, and Wine sets WINDIR itself: cmd gets round both.
async function purge(...setup) {
  const script = ["@echo off", ...setup, `${TOOL} purge`, "echo %errorlevel% >C:\\code.txt", ""];
  write("purge.bat", script.join("\r\n"));
  fs.rmSync(onDrive(PNPUTIL_LOG), { force: true });
  const result = await bed.wine.run("cmd", ["/c", "C:\\purge.bat"], { cwd: onDrive("tool") });
  return { ...result, code: Number(fs.readFileSync(onDrive("code.txt"), "utf8")) };
}

function write(name, content) {
  fs.mkdirSync(path.dirname(onDrive(name)), { recursive: true });
  fs.writeFileSync(onDrive(name), content);
}

const lines = (...messages) => messages.map((message) => `velkdevnode ${message}\n`).join("");
const printed = (code, ...messages) => ({ code, stdout: lines(...messages), stderr: "" });

const inf = (hardwareId) => `[Models.NTamd64]\r\nMicrophone=Install,${hardwareId}\r\n`;

describe("velkdevnode", () => {
  const infPath = "C:\\새 폴더\\가상 마이크.inf";
  const attached = [
    "D01: no default mic before install - nothing to restore",
    "A04: driver attached",
  ];

  before(async () => {
    bed = await startTestbed({ driver: false });
    write("tool/velkdevnode.exe", fs.readFileSync(built("bin/velkdevnode.exe")));
    const driverInf = fs.readFileSync(built("testbed/orvellavmic.inf"), "utf8");
    write("새 폴더/가상 마이크.inf", driverInf.replace("[Version]", "$&\nCatalogFile=mic.cat"));
    write("새 폴더/mic.cat", "catalog");
    write("새 폴더/orvellavmic.sys", fs.readFileSync(built("testbed/orvellavmic.sys")));
  });

  after(() => bed?.close());

  it("refuses wrong usage", async () => {
    const usage = "U02: usage: velkdevnode add <inf-path> | remove | purge | list | status";
    for (const [args, message] of [
      [[], usage],
      [["Add", infPath], usage],
      [["add"], "U01: missing INF path (usage: velkdevnode add <inf-path>)"],
    ]) {
      assert.deepEqual(await tool(...args), { code: 2, stdout: "", stderr: lines(message) });
    }
  });

  it("finds nothing on a fresh system", async () => {
    assert.deepEqual(await tool("status"), printed(1, "S02: absent"));
    assert.deepEqual(await tool("remove"), printed(0, "R01: no device to remove"));
    assert.deepEqual(
      await tool("list"),
      printed(0, "L02: device absent", "L03: driver store has no package of ours"),
    );
  });

  it("purges only our packages, and only with the system's pnputil", async () => {
    const pnputil = fs.readFileSync(built("testbed/pnputil.exe"));
    write("windows/inf/oem70.inf", Buffer.from(`\uFEFF${inf("ROOT\\ORVELLA")}`, "utf16le"));
    write("windows/inf/oem71.inf", inf("Root\\OrvellaX"));
    // The decoy lies both in the current folder and beside the tool.
    write("tool/pnputil.exe", pnputil);
    const noDevice = "P01: removed 0 device(s)";
    const noPackage = "P03: removed 0 driver package(s)";

    fs.rmSync(onDrive("windows/system32/pnputil.exe"), { force: true });
    assert.deepEqual(await purge(), {
      ...printed(1, noDevice, noPackage),
      stderr: lines("P93: driver store: remove oem70.inf failed (os error 2)"),
    });

    write("windows/system32/pnputil.exe", pnputil);
    assert.deepEqual(
      await purge(),
      printed(
        3010,
        noDevice,
        "P05: driver store: removed oem70.inf - restart required",
        "P03: removed 1 driver package(s)",
      ),
    );
    assert.equal(
      fs.readFileSync(onDrive(PNPUTIL_LOG), "utf8"),
      "/delete-driver|oem70.inf|/uninstall|/force\n",
    );

    write("forged/INF/oem71.inf", inf("Root\\Orvella"));
    assert.deepEqual(await purge("set WINDIR=C:\\forged"), printed(0, noDevice, noPackage));
  });

  it("adds one device, however often it is asked", async () => {
    assert.deepEqual(await tool("add", infPath), printed(0, "A01: device created", ...attached));
    await until(() => bed.desktop.canOpen("\\\\.\\OrvellaVMic"), "the driver's device");
    // Any reason but "package unreadable" shows that the path reached the worker whole.
    const updating = "A02: device exists - updating driver only (device not running)";
    assert.deepEqual(await tool("add", infPath), printed(0, updating, ...attached));

    assert.deepEqual(await tool("status"), printed(0, "S01: present"));
    const listed = (await tool("list")).stdout.replaceAll("velkdevnode ", "");
    assert.match(listed, /^L01: device present\nL05: .+\nL06: .+\n(L04: .+\n)+$/);
    assert.match(listed, /L04: driver store: oem70\.inf/);
  });

  it("gives back the default roles that the driver took", async () => {
    const headset = bed.audio.add("마이크 (Headset)");
    bed.audio.refusedRoles.add(1);
    const add = bed.wine.start(TOOL, ["add", infPath]);
    await until(() => add.stdout.includes("A02"), "the roles to be saved");
    bed.audio.setDefault(bed.audio.add(VIRTUAL_MIC));

    const { code, stdout } = await add.ended();
    assert.equal(code, 0);
    assert.deepEqual(bed.audio.defaults, [headset.name, VIRTUAL_MIC, headset.name]);
    assert.match(stdout, /D02: default mic \[communications\]/);
    assert.match(stdout, /D91: default mic \[multimedia\] .*refused \(0x80004005\)/);
  });

  it("goes on purging after a device that cannot be removed", async () => {
    const { code, stdout, stderr } = await purge();
    assert.match(stderr, /^velkdevnode P91: remove device failed \(0x[0-9A-F]{8}\)\n$/);
    assert.match(stdout, /P05: driver store: removed oem70\.inf/);
    assert.equal(code, 3017);
  });
});
