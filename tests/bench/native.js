// Runs the Google Benchmark program of one folder of src/.
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

// Gives each benchmark's fastest repetition by name, with its cpu_time (ns) and its counters.
// Many short, shuffled repetitions keep a busy machine out of the ratios.
export function runNative(folder) {
  const program = fileURLToPath(new URL(`../../build/bench/bin/${folder}_bench`, import.meta.url));
  const output = execFileSync(program, [
    "--benchmark_format=json",
    "--benchmark_repetitions=60",
    "--benchmark_min_time=0.02",
    "--benchmark_enable_random_interleaving=true",
  ]);
  // The spread of a counter that is always 0 comes out as NaN, which is not JSON.
  const { benchmarks } = JSON.parse(output.toString().replace(/: -?NaN/g, ": null"));
  const fastest = {};
  for (const run of benchmarks.filter(({ run_type }) => run_type === "iteration")) {
    if (run.cpu_time < (fastest[run.name]?.cpu_time ?? Infinity)) fastest[run.name] = run;
  }
  return fastest;
}
