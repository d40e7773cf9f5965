// Finding, skipping and installing a new version, and refusing all that is not genuine.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { KEY, VIRTUAL_MIC, built, isSilent, startApp, until } from "../testbed/index.js";
import { hears, runningApp } from "./app/fixtures.js";

const FEED = "/updates/latest.json";
const CHECK_FAILED = "업데이트를 확인하지 못했습니다";
const INSTALL_FAILED = "업데이트를 설치하지 못했습니다";
/** It records its arguments beside itself. */
const STUB = fs.readFileSync(built("testbed/pnputil.exe"));

const hosted = (t, config) => runningApp(t, { config, testbed: { host: true } });

/** The arguments of each installer that has started. */
function started(bed) {
  return [bed.wine.profile + "/Temp", bed.wine.profile + "/AppData/Local/Temp"]
    .filter((temp) => fs.existsSync(temp))
    .flatMap((temp) => fs.readdirSync(temp).map((each) => path.join(temp, each)))
    .map((folder) => path.join(folder, "ORVELLA-setup.exe.log"))
    .filter((log) => fs.existsSync(log))
    .map((log) => fs.readFileSync(log, "utf8"));
}

async function press(settings, answer) {
  await settings.click("#updBtn");
  await settings.locator("#updBtn:enabled").waitFor();
  await settings.locator("#updNote", { hasText: answer }).waitFor();
}

test("a new version is offered, skipped for good, and installed from the next prompt", async (t) => {
  let { bed, app, microphone } = await hosted(t);
  bed.host.release("9.0.0", STUB);
  const prompt = await bed.page("update");
  await prompt.locator("#ver", { hasText: "9.0.0" }).waitFor();
  await app.main.locator("#setDot").waitFor();
  await prompt.click("#later");
  await until(() => prompt.isClosed());
  await app.quit();

  app = await startApp(bed, bed.host.launch);
  await bed.logged("건너뛴 버전=9.0.0 → 창 안 띄움");
  await (await app.openSettings()).locator("#updDot").waitFor();
  await app.quit();

  bed.host.release("9.0.1", STUB);
  app = await startApp(bed, bed.host.launch);
  await (await bed.page("update")).click("#now");
  await until(() => started(bed).join(), "the installer to start");
  assert.deepEqual(bed.audio.roles, [microphone, microphone, microphone]);
  assert.deepEqual(started(bed), ["/passive\n"]);
  assert.equal((await app.program.ended()).code, 0);
});

test("no failure starts anything or disturbs the sound", async (t) => {
  const { bed, app, microphone } = await hosted(t, { update_early: true });
  const { host } = bed;
  await bed.logged("시작 확인 실패");
  const settings = await app.openSettings();

  await t.test("up to date", async () => {
    host.release("0.2.6", STUB);
    await press(settings, "최신 버전입니다.");
    host.routes[FEED] = (response) => response.writeHead(204).end();
    await press(settings, "최신 버전입니다.");
  });

  const drip = (response) => {
    const timer = setInterval(() => response.write(" "), 500);
    response.on("close", () => clearInterval(timer));
  };
  for (const [name, arrange, cause, answer = CHECK_FAILED] of [
    ["a 404", () => (host.routes[FEED] = undefined), "status: 404"],
    ["a malformed feed", () => (host.routes[FEED] = Buffer.from("<html>")), "malformed"],
    ["an untrusted certificate", () => host.setTrusted(false), "certificate"],
    ["a host that drips", () => (host.routes[FEED] = drip), "timed out", "지금은 확인하지"],
  ]) {
    await t.test(name, async () => {
      const before = bed.log.length;
      host.setTrusted(true);
      host.release("9.0.0", STUB);
      arrange();
      await press(settings, answer);
      await bed.logged(new RegExp(`업데이트 확인 실패.*${cause}`), before);
    });
  }

  await t.test("the early channel comes first, and falls through", async () => {
    host.release("9.0.0", STUB);
    const early = host.release("9.1.0-beta.1", STUB, { channel: "early" });
    assert.equal((await app.invoke("check_update")).latest, "9.1.0-beta.1");
    early.version = "0.1.0";
    await press(settings, "새 버전 v9.0.0");
  });

  const cutOff = (response) => {
    response.writeHead(200, { "content-length": STUB.length });
    response.write(STUB.subarray(0, 1000), () => response.socket.end());
  };
  const downgrade = (response) => response.writeHead(302, { location: "http://localhost/" }).end();
  const serve = (route) => () => (host.routes["/setup"] = route);
  for (const [name, arrange, cause] of [
    ["a changed package", serve(Buffer.concat([STUB, Buffer.of(0)])), "does not match"],
    ["another key", () => host.release("9.0.0", STUB, { key: "stranger" }), "another key"],
    ["a cut-off download", serve(cutOff), "error reading the reply"],
    ["a missing package", serve(undefined), "status: 404"],
    ["a redirect to http", serve(downgrade), "following a redirect"],
  ]) {
    await t.test(name, async () => {
      const before = bed.log.length;
      host.release("9.0.0", STUB);
      arrange();
      await press(settings, INSTALL_FAILED);
      await bed.logged(new RegExp(`업데이트 설치 실패.*${cause}`), before);
    });
  }
  assert.doesNotMatch(bed.log, /업데이트 설치 직전|일꾼 끝/);
  await hears(bed, microphone);

  await t.test("a signed file that cannot start leaves everything working", async () => {
    host.release("9.0.0", Buffer.from("not a program"));
    await assert.rejects(app.invoke("install_update"), new RegExp(INSTALL_FAILED));
    await bed.logged("앱을 되살린다");
    await until(() => bed.audio.defaults.every((name) => name === VIRTUAL_MIC), "the roles");
    await until(() => app.invoke("plugin:window|is_visible"), "the main window");
    await hears(bed, microphone);
    await bed.desktop.chord(KEY.ctrl, KEY.alt, "M");
    await bed.driver.hears(isSilent, "the mute", 50);
    await app.quit();
    assert.deepEqual(bed.audio.roles, [microphone, microphone, microphone]);
  });
  assert.deepEqual(started(bed), []);
});
