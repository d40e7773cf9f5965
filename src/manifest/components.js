// Writes COMPONENTS.txt: what the two programs contain, with the notices of the installed packages.
// usage: node components.js OUTPUT PRODUCT VERSION
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";

const [output, product, productVersion] = process.argv.slice(2);

const read = (path) => readFileSync(path, "utf8").trim();
const commonLicence = (name) => read(`/usr/share/common-licenses/${name}`);
const field = (name, key) => execFileSync("dpkg-query", ["-Wf", `\${${key}}`, name]).toString();
const compilerVersion = field("g++-mingw-w64-x86-64-posix", "Version").split("-")[0];

// Debian's copyright file leaves out the licences that the whole system shares.
function debian(name, ...shared) {
  return {
    version: field(name, "source:Upstream-Version").replace(/[+~].*/, ""),
    source: field(name, "Homepage"),
    texts: [read(`/usr/share/doc/${name}/copyright`), ...shared.map(commonLicence)],
  };
}

function npm(name, licenceFile) {
  const folder = new URL(`../../node_modules/${name}/`, import.meta.url);
  const { version, repository } = JSON.parse(read(new URL("package.json", folder)));
  return {
    version,
    source: (repository.url ?? repository).replace(/^git\+/, ""),
    texts: [read(new URL(licenceFile, folder))],
  };
}

// In alphabetical order. A library that joins either program joins this list.
const components = [
  ["expected", "CC0-1.0", "Simon Brand", debian("libexpected-dev", "CC0-1.0")],
  ["fmt", "MIT", "Victor Zverovich", debian("libfmt-dev")],
  [
    "GCC runtime libraries",
    "GPL-3.0-or-later WITH GCC-exception-3.1",
    "Free Software Foundation, Inc.",
    { ...debian("gcc-mingw-w64-base", "GPL-3"), version: compilerVersion },
  ],
  ["JSON for Modern C++", "MIT", "Niels Lohmann", debian("nlohmann-json3-dev")],
  [
    "Libgcrypt",
    "LGPL-2.1-or-later",
    "Free Software Foundation, Inc.; g10 Code GmbH",
    debian("libgcrypt-mingw-w64-dev", "LGPL-2.1"),
  ],
  [
    "Libgpg-error",
    "LGPL-2.1-or-later",
    "g10 Code GmbH",
    debian("libgpg-error-mingw-w64-dev", "LGPL-2.1"),
  ],
  [
    "MinGW-w64 runtime and winpthreads",
    "ZPL-2.1 AND MIT AND BSD-3-Clause",
    "the mingw-w64 project",
    debian("mingw-w64-common"),
  ],
  ["Pretendard", "OFL-1.1", "Kil Hyung-jin", npm("pretendard", "dist/LICENSE.txt")],
  [
    "RNNoise (WebAssembly build)",
    "BSD-3-Clause",
    "Mozilla; Jean-Marc Valin; Xiph.Org Foundation; Mark Borgerding",
    npm("@echogarden/rnnoise-wasm", "COPYING"),
  ],
  ["UTF8-CPP", "BSL-1.0", "Nemanja Trifunovic", debian("libutfcpp-dev")],
  [
    "wasm2c runtime (WABT)",
    "Apache-2.0",
    "WebAssembly Community Group participants",
    debian("wabt", "Apache-2.0"),
  ],
].map(([name, licence, holders, facts]) => ({ name, licence, holders, ...facts }));

const texts = [...new Set(components.flatMap((component) => component.texts))];
const licences = [...new Set(components.map((component) => component.licence))].sort();
const namesOf = (belongs) => components.filter(belongs).map((component) => component.name);
const heading = (title) => `${"=".repeat(72)}\n${title}\n${"=".repeat(72)}`;

const entry = (component) =>
  [
    `${component.name} ${component.version}`,
    `  라이선스: ${component.licence}`,
    `  소스: ${component.source}`,
    `  저작권자: ${component.holders}`,
    `  라이선스 전문: ${component.texts.map((text) => `[${texts.indexOf(text) + 1}]`).join(" ")}`,
  ].join("\n");

const paragraphs = [
  heading(`${product} 구성요소`),
  `${product}의 두 프로그램에 들어 있는 구성요소 ${components.length}개입니다.\n` +
    "항목마다 이름과 버전, 라이선스, 소스 주소, 저작권자, 라이선스 전문의 번호가 있습니다.",
  heading("요약"),
  [
    ...licences.map((licence) => `${licence}: ${namesOf((c) => c.licence === licence).length}개`),
    `합계: ${components.length}개`,
  ].join("\n"),
  heading("구성요소"),
  ...components.map(entry),
  heading("라이선스 전문과 고지"),
  ...texts.map(
    (text, index) =>
      `[${index + 1}] ${namesOf((c) => c.texts.includes(text)).join(", ")}\n` +
      `${"-".repeat(72)}\n${text}`,
  ),
  heading("빌드 정보"),
  `${product} ${productVersion} · x86_64-w64-mingw32 · GCC ${compilerVersion}`,
  "— 끝 —",
];
writeFileSync(output, `${paragraphs.join("\n\n")}\n`);
