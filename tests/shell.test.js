// The window shell, hosted by a small program with pages and commands of its own.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { WM_CLOSE, built, testbedFor, until } from "../testbed/index.js";
import { RUNTIME_VERSION } from "../testbed/webview/index.js";

const HOST = built("tests/shell_host.exe");
const DIST = new URL("../dist/", import.meta.url);
const WM_ENDSESSION = 0x16;
const WS_EX = { topmost: 8, transparent: 0x20, tool: 0x80, layered: 0x80000, noActivate: 1 << 27 };

/** Gives `{ value }` or `{ refusal }`. */
const attempt = (page, command, args) =>
  page.evaluate(
    ([name, values]) =>
      __SHELL__.core.invoke(name, values).then(
        (value) => ({ value }),
        (refusal) => ({ refusal }),
      ),
    [command, args],
  );

async function call(page, command, args) {
  const { value, refusal } = await attempt(page, command, args);
  assert.equal(refusal, undefined);
  return value;
}

async function listen(page, event) {
  await page.evaluate(async (name) => {
    window.heard = [];
    await __SHELL__.event.listen(name, ({ payload }) => heard.push(payload));
  }, event);
  return async (last) => {
    await page.waitForFunction((text) => heard.includes(text), last, { polling: 20 });
    return page.evaluate(() => heard);
  };
}

async function startHost(bed, program = HOST) {
  await until(() => bed.webViews.pages("main").length === 0, "the last run's page to close");
  const host = bed.wine.start(program);
  host.main = await bed.page("main");
  host.lines = () => host.stdout.split(/\r?\n/).filter(Boolean);
  host.says = (line) => until(() => host.lines().includes(line), `the host to say ${line}`);
  return host;
}

test("pages and windows", async (t) => {
  const bed = await testbedFor(t, { driver: false });
  const { main } = await startHost(bed);
  const describe = (label) => call(main, "describe", { label });

  await t.test("a call made during set-up waits for it", async () => {
    assert.equal(await main.evaluate(() => window.firstCall), true);
  });

  await t.test("calls are answered, or rejected with a plain text", async () => {
    const text = '한글 "\\\n\0\u2028 🎤';
    assert.equal(await call(main, "echo", { text }), text);
    assert.equal(await call(main, "echo", { text: "\ud83c" }), "\ufffd");
    for (const [command, args, wanted] of [
      ["refuse", {}, /^안 됩니다$/],
      ["nothing", {}, /^Command nothing not found$/],
      ["echo", { text: 1 }, /^invalid args `text` for command `echo`/],
      ["pooled_panic", {}, /^unfinished: task \d+ panicked with message "on the pool"$/],
    ]) {
      assert.match((await attempt(main, command, args)).refusal, wanted);
    }
  });

  await t.test("17 MB pass in both directions", async () => {
    const intact = await main.evaluate(async () => {
      const text = "0123456789abcdef".repeat(17 << 16);
      return (await __SHELL__.core.invoke("echo", { text })) === text;
    });
    assert.ok(intact);
  });

  await t.test("malformed messages do no harm", async () => {
    await main.evaluate(() => {
      const nested = `{"id":"x","command":"echo","args":${"[".repeat(1e5)}${"]".repeat(1e5)}}`;
      for (const message of [7, "", "{", "[]", '{"id":1}', '{"id":"x"}', nested])
        chrome.webview.postMessage(message);
    });
    assert.equal(await call(main, "echo", { text: "alive" }), "alive");
  });

  await t.test("every file of dist/ is served as it is, with its type", async () => {
    const types = { css: "text/css", html: "text/html", js: "text/javascript", txt: "text/plain" };
    const filesIn = (folder) =>
      fs
        .readdirSync(new URL(folder, DIST), { withFileTypes: true })
        .flatMap((each) =>
          each.isDirectory() ? filesIn(`${folder}${each.name}/`) : folder + each.name,
        );
    const replaced = fs.readdirSync(new URL("shell/pages", import.meta.url));
    for (const file of filesIn("").filter((name) => !replaced.includes(name))) {
      const served = await main.evaluate(async (address) => {
        const response = await fetch(address);
        return [response.headers.get("content-type"), await response.text()];
      }, file);
      const text = fs.readFileSync(new URL(file, DIST), "utf8");
      assert.deepEqual(served, [types[path.extname(file).slice(1)], text], file);
    }
    await main.evaluate(async () => {
      for (const weight of ["Regular", "Medium", "Bold", "Black"])
        await new FontFace(weight, `url(fonts/Pretendard-${weight}.woff2)`).load();
    });
  });

  await t.test("a page resizes and moves its window", async () => {
    assert.deepEqual((await describe("main")).size, [460, 640]);
    for (const [asked, given] of [
      [700, 700],
      [100, 480],
    ]) {
      await main.evaluate((height) => {
        const { getCurrentWindow, LogicalSize } = __SHELL__.window;
        return getCurrentWindow().setSize(new LogicalSize(460, height));
      }, asked);
      assert.deepEqual((await describe("main")).size, [460, given]);
      await main.waitForFunction((height) => innerHeight === height, given);
    }
    await call(main, "plugin:window|set_position", { x: 33, y: 44 });
    await bed.desktop.window(({ x, y, visible }) => visible && x === 33 && y === 44);
  });

  await t.test("settings and help are opened once, and then reused", async () => {
    await Promise.all([call(main, "open_settings"), call(main, "open_settings")]);
    await bed.page("settings");
    await call(main, "open_guide", { mode: "license" });
    const guide = await bed.page("guide");
    assert.match(guide.url(), /guide\.html\?mode=license$/);
    const modes = await listen(guide, "guide-mode");
    await call(main, "open_guide", { mode: "anything" });
    assert.deepEqual(await modes("help"), ["help"]);

    const windows = (await bed.desktop.windows()).filter((w) => w.className === "Orvella.Window");
    assert.deepEqual(
      windows.map(({ visible }) => visible),
      [true, true, true],
    );
    assert.deepEqual((await describe("guide")).size, [560, 620]);
    assert.doesNotMatch(bed.log, /아이콘 제거 실패/);
  });

  await t.test("an event goes to all windows, or to one", async () => {
    const inMain = await listen(main, "note");
    const inSettings = await listen(await bed.page("settings"), "note");
    await call(main, "emit", { to: "settings", text: "one" });
    await call(main, "emit", { to: "", text: "all" });
    assert.deepEqual(await inMain("all"), ["all"]);
    assert.deepEqual(await inSettings("all"), ["one", "all"]);
  });

  await t.test("a closed window refuses its handle, and opens afresh", async () => {
    assert.match(
      await call(main, "ask_after_closing", { label: "settings" }),
      /^확인 → 없음: .* · refused$/,
    );
    await until(() => bed.webViews.pages("settings").length === 0);
    await call(main, "open_settings");
    assert.equal(await call(await bed.page("settings"), "echo", { text: "new" }), "new");
  });

  await t.test("a question times out while the main thread is busy", async () => {
    assert.equal(await call(main, "ask_while_busy"), "확인 → 시간 초과(3000ms · 있는지 모름)");
  });

  await t.test("a click-through window is built on either thread", async () => {
    const wanted = Object.values(WS_EX).reduce((all, bit) => all | bit);
    for (const [command, label] of [
      ["build", "overlay"],
      ["build_in_place", "stranger"],
    ]) {
      await call(main, command, { label });
      await bed.page(label);
      const { size, visible, style } = await describe(label);
      assert.deepEqual([size, visible, style & wanted], [[130, 34], false, wanted]);
      assert.match((await attempt(main, command, { label })).refusal, /already exists/);
    }
  });

  await t.test("the permission table refuses other windows and other operations", async () => {
    for (const [label, command] of [
      ["stranger", "plugin:event|listen"],
      ["stranger", "plugin:window|scale_factor"],
      ["main", "plugin:window|close"],
    ]) {
      const { refusal } = await attempt(await bed.page(label), command);
      assert.equal(refusal, `Command ${command} not allowed by ACL`);
    }
    assert.match((await attempt(main, "plugin:tray|new")).refusal, /not supported/);
  });

  await t.test("a page cannot leave the program's own origin", async () => {
    const home = main.url();
    for (const address of ["https://example.com/", `${new URL(home).origin}.example.com/`]) {
      await main.evaluate((to) => void (location.href = to), address);
      await bed.logged(`cancelled a navigation to ${address}`);
    }
    await main.evaluate(() => {
      const frame = document.body.appendChild(document.createElement("iframe"));
      frame.src = "https://example.com/framed";
      window.popup = open("https://example.com/popup");
    });
    await bed.logged("cancelled a navigation to https://example.com/framed");
    await until(() => main.evaluate(() => !popup || popup.closed), "the new window to be refused");
    assert.equal(main.url(), home);
  });

  await t.test("a foreign document that got in is not served", async () => {
    // The stand-in raises no event for an address that needs no request.
    const guide = await bed.page("guide");
    await guide.goto("data:text/html,foreign");
    await guide.evaluate(() =>
      chrome.webview.postMessage(JSON.stringify({ id: "1", command: "exit", args: { code: 9 } })),
    );
    await bed.logged("refused a message in window guide: it came from another origin");
    assert.equal(await call(main, "echo", { text: "alive" }), "alive");
  });

  await t.test("a close can be prevented, and the hidden page knows", async () => {
    await call(main, "close_main");
    await until(() => main.evaluate(() => document.hidden), "the page to be hidden");
    assert.equal((await describe("main")).visible, false);
  });

  await t.test("a page comes back when its browser has died", async () => {
    const lost = await bed.page("main");
    await lost.close();
    const page = await until(() => bed.webViews.pages("main").find((each) => each !== lost));
    assert.equal(await call(page, "echo", { text: "back" }), "back");
  });

  assert.deepEqual(bed.webViews.pageErrors, []);
});

test("the program and the system", async (t) => {
  const bed = await testbedFor(t, { driver: false });
  const { desktop, wine } = bed;
  const program = wine.driveC("Program Files/소리 도구/host.exe");
  fs.cpSync(HOST, program);
  const host = await startHost(bed, program);

  await t.test("a second start hands its arguments to the first", async () => {
    assert.equal((await wine.run(program, ["--x", "두 낱말", ""])).code, 0);
    await host.says('second start ["--x","두 낱말",""]');
  });

  await t.test("the runtime's version is read from its folder", async () => {
    assert.equal(await call(host.main, "runtime_version"), RUNTIME_VERSION);
  });

  await t.test("autostart quotes the path", async () => {
    const autostart = (on) => call(host.main, "autostart", { on });
    assert.equal(await autostart(true), '"C:\\Program Files\\소리 도구\\host.exe" --autostart');
    assert.equal(await autostart(false), "");
    assert.equal(await autostart(false), "");
  });

  await t.test("a new tray replaces the old, and outlives Explorer", async () => {
    await call(host.main, "tray", { name: "old" });
    await call(host.main, "tray", { name: "new" });
    await desktop.restartExplorer();
    await desktop.clickTray();
    await desktop.chooseFromTray(1);
    await host.says("new chose open");
    assert.deepEqual(host.lines().slice(1), ["clicked new", "new chose open"]);
  });

  await t.test("an exit has its events and its code", async () => {
    attempt(host.main, "exit", { code: 7 }).catch(() => {});
    assert.equal((await host.ended()).code, 7);
    assert.deepEqual(host.lines().slice(-2), ["exit requested", "exit"]);
  });

  await t.test("so has the end of the logon session, and a request to close", async () => {
    for (const [deliver, message] of [
      ["send", WM_ENDSESSION],
      ["post", WM_CLOSE],
    ]) {
      const next = await startHost(bed);
      await call(next.main, "set_up");
      const owner = await desktop.trayOwner();
      await desktop.send(owner, WM_ENDSESSION, 0);
      assert.equal(await call(next.main, "echo", { text: "called off" }), "called off");
      await desktop[deliver](owner, message, 1);
      assert.equal((await next.ended()).code, 0);
      assert.deepEqual(next.lines(), ["exit requested", "exit"]);
    }
  });

  await t.test("a panic is carried out of a window procedure", async () => {
    const next = await startHost(bed);
    await call(next.main, "tray", { name: "doomed" });
    await desktop.chooseFromTray(2);
    assert.equal((await next.ended()).code, 101);
    assert.match(bed.log, /\[panic\].*in a window procedure/);
  });
});

test("without the runtime the program says so and ends", async (t) => {
  const bed = await testbedFor(t, { driver: false, webView: false });
  const { code, stderr } = await bed.wine.run(HOST);
  assert.equal(code, 101);
  for (const text of [stderr, bed.log]) assert.match(text, /WebView2 runtime is not installed/);
});
