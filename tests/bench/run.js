// Prints one table of every figure beside its target, and fails if a target is missed.
//
// Each *.bench.js here exports by default a function, which may be async, giving rows of
// { figure, measured, atMost, unit }. Modules run one after another so as not to disturb each other.
import { readdirSync } from "node:fs";

const filter = new RegExp(process.argv[2] ?? "");
const modules = readdirSync(new URL(".", import.meta.url))
  .filter((name) => name.endsWith(".bench.js") && filter.test(name))
  .sort();

const rows = [];
for (const name of modules) {
  const { default: measure } = await import(`./${name}`);
  rows.push(...(await measure()));
}

const met = (row) => Number.isFinite(row.measured) && row.measured <= row.atMost;
const amount = (value, unit = "") => `${Number(Number(value).toPrecision(4))} ${unit}`.trim();
const table = [
  ["figure", "measured", "target", "result"],
  ...rows.map((row) => [
    row.figure,
    amount(row.measured, row.unit),
    `at most ${amount(row.atMost, row.unit)}`,
    met(row) ? "met" : "MISSED",
  ]),
];
const widths = table[0].map((_, column) => Math.max(...table.map((line) => line[column].length)));
for (const line of table) {
  console.log(
    line
      .map((cell, column) => cell.padEnd(widths[column]))
      .join("   ")
      .trimEnd(),
  );
}
process.exitCode = rows.length > 0 && rows.every(met) ? 0 : 1;
