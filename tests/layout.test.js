// The layering rules. Every folder of src/ is on one include path, so the compiler checks none.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const ROOT = fileURLToPath(new URL("..", import.meta.url));
const read = (file) => fs.readFileSync(path.join(ROOT, file), "utf8");

const filesBelow = (folder) =>
  fs.readdirSync(path.join(ROOT, folder), { withFileTypes: true }).flatMap((entry) => {
    const file = `${folder}/${entry.name}`;
    return entry.isDirectory() ? filesBelow(file) : file;
  });

const includes = ["src", "velkdevnode", "tests"]
  .flatMap(filesBelow)
  .filter((file) => /\.(c|cpp|h)(\.in)?$/.test(file))
  .flatMap((file) =>
    [...read(file).matchAll(/^\s*#\s*include\s*(["<])(.*?)[">]/gm)].map(([, quote, header]) => ({
      file,
      header,
      own: quote === '"',
    })),
  );

/** The includes that break a rule, as text. */
const breaches = (breaks) =>
  includes.filter(breaks).map(({ file, header }) => `${file} includes ${header}`);

const isForWindows = (file) => /^(src\/)?win\/|_win(_test)?\.\w+$/.test(file);
const isForTests = (file) => /(_test\.cpp|_bench\.cpp|\/testing\.h)$/.test(file);
const folders = fs.readdirSync(path.join(ROOT, "src"));

/** The folders that `folder` names after those keywords of orvella_library. */
function named(folder, keywords) {
  const [, call] = read(`src/${folder}/CMakeLists.txt`).match(/orvella_library\(([^)]*)\)/);
  let keyword;
  return call.split(/\s+/).filter((word) => {
    if (word.endsWith("USES")) keyword = word;
    return keywords.includes(keyword) && folders.includes(word);
  });
}

/** The folder itself and all that it may use, directly or through others. */
function reach(folder, keywords, way = []) {
  assert.ok(!way.includes(folder), `a cycle: ${[...way, folder].join(" → ")}`);
  const passedOn = keywords.filter((keyword) => keyword !== "TEST_USES");
  const below = named(folder, keywords).flatMap((used) => reach(used, passedOn, [...way, folder]));
  return [...new Set([folder, ...below])];
}

test("a folder includes only what its CMakeLists.txt names, and none depends on itself", () => {
  const reaches = (keywords) => new Map(folders.map((folder) => [folder, reach(folder, keywords)]));
  const forCode = reaches(["USES", "WINDOWS_USES"]);
  const forTests = reaches(["USES", "WINDOWS_USES", "TEST_USES"]);
  const unnamed = ({ file, header, own }) => {
    const [top, folder] = file.split("/");
    if (top !== "src" || !own) return false;
    return !(isForTests(file) ? forTests : forCode).get(folder).includes(header.split("/")[0]);
  };
  assert.deepEqual(breaches(unnamed), []);
});

test("only src/win and files named *_win include Windows headers", () => {
  // Standard C++ headers have no ending; any other that is not listed here counts as Windows'.
  const portable =
    /^(\w+|(benchmark|fmt|gmock|gtest|nlohmann|tl|utf8cpp)\/.*|(gcrypt|pmmintrin|rnnoise|wasm-rt)\.h)$/;
  const posix = /^(locale|pthread|(linux|sys)\/\w+|unistd|wctype)\.h$/;
  const leaks = ({ file, header, own }) => {
    if (isForWindows(file)) return false;
    if (own) return isForWindows(header);
    return !portable.test(header) && !(file.includes("_posix") && posix.test(header));
  };
  assert.deepEqual(breaches(leaks), []);
});

test("velkdevnode includes nothing from src", () => {
  const borrows = ({ file, header, own }) =>
    file.startsWith("velkdevnode/") && own && !/^velkdevnode\/[^/]+$/.test(header);
  assert.deepEqual(breaches(borrows), []);
});
