// The testbed ends the processes that it started, however it ends itself, and no others.
import { spawn } from "node:child_process";

const cleanUps = new Set();

process.on("exit", () => [...cleanUps].reverse().forEach((cleanUp) => cleanUp()));
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) process.on(signal, () => process.exit(1));

/** Runs the synchronous `action` when this process ends, unless the returned function ran it. */
export function atExit(action) {
  const once = () => cleanUps.delete(once) && action();
  cleanUps.add(once);
  return once;
}

/** In a process group of its own, so that Ctrl+C reaches only this process, which then ends it. */
export function spawnOwned(program, args, options = {}) {
  const child = spawn(program, args, { stdio: "ignore", detached: true, ...options });
  child.on(
    "exit",
    atExit(() => child.kill()),
  );
  return child;
}
