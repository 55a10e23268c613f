// The page's speed beside the native program's, in one run:
//  - one inversion step of a 60-point sounding: native (inversion_bench's
//    Step/fast/60), WebAssembly under node, and in the page in chromium
//    (the same synthetic sounding, the same start, the fast engine);
//  - the time from opening the page to the example drawn, from a local
//    server (the page's own mark, milliseconds since the navigation began).
//   node web/test/bench.mjs [BUILD_DIR]     (default build)
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { serve } from './serve.mjs';
import { launch } from './browser.mjs';

const build = resolve(process.argv[2] || 'build');
const web = join(build, 'web');
const Points = 60;
const Loads = 15;

// inversion_bench's sounding: 60 periods over eight decades, the response
// of 300/20/2000/50 ohm.m over 400/1500/8000 m, 5 % errors, started at
// 100 ohm.m within 1..10000 ohm.m.
function soundingText(forward) {
  const periods = Array.from({ length: Points }, (_, i) => Math.pow(10, -4 + (8 * i) / (Points - 1)));
  const r = JSON.parse(forward(periods, [300, 20, 2000, 50], [400, 1500, 8000]));
  return `${Points}\n` + periods.map((t, i) => `${t} ${r.rho[i]} 0.05`).join('\n') + '\n';
}

// Runs in node and in the page alike: ms per step, steps timed alone (a
// restart every 50 steps, the limit of one start, is left out).
function timeSteps(module, text, seconds) {
  const session = new module.Session();
  const loaded = JSON.parse(session.loadFile('bench.txt', text));
  if (!loaded.ok) throw new Error(loaded.message);
  let spent = 0, steps = 0;
  while (spent < seconds * 1000) {
    const started = JSON.parse(session.start(100, 1, 10000, 0.5));
    if (!started.ok) throw new Error(started.message);
    const t0 = performance.now();
    const made = JSON.parse(session.steps(50)).made;
    spent += performance.now() - t0;
    steps += made;
  }
  session.delete();
  return spent / steps;
}

function native() {
  const file = join(mkdtempSync(join(tmpdir(), 'orvika-bench-')), 'native.json');
  execFileSync(join(build, 'bench', 'inversion_bench'),
    [`--benchmark_filter=Step/fast/${Points}$`, `--benchmark_out=${file}`, '--benchmark_out_format=json', '--benchmark_min_time=1'],
    { stdio: 'ignore' });
  const b = JSON.parse(readFileSync(file, 'utf8')).benchmarks[0];
  rmSync(dirname(file), { recursive: true });
  const scale = { ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit];
  return b.real_time * scale;
}

const nativeMs = native();

const require = createRequire(import.meta.url);
const module = await require(join(web, 'orvika.js'))();
const text = soundingText(module.forward);
const nodeMs = timeSteps(module, text, 2);

const server = await serve(web);
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 1366, height: 768 });
const drawn = [];
for (let i = 0; i < Loads; ++i) {
  await page.goto(server.url + '?load=' + i, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready]');
  drawn.push(await page.evaluate(() => window.orvikaTimings.exampleDrawn));
}
const pageMs = await page.evaluate(`(${timeSteps.toString()})(window.orvika.module, ${JSON.stringify(text)}, 2)`);
await browser.close();
await server.close();

drawn.sort((a, b) => a - b);
const median = drawn[Math.floor(drawn.length / 2)];
const f = (v) => v.toFixed(4);
console.log(`one inversion step, ${Points} points, fast engine (ms):`);
console.log(`  native              ${f(nativeMs)}`);
console.log(`  WebAssembly, node   ${f(nodeMs)}   ${(nodeMs / nativeMs).toFixed(2)} x native`);
console.log(`  the page, chromium  ${f(pageMs)}   ${(pageMs / nativeMs).toFixed(2)} x native   (goal: at most 2 x)`);
console.log(`opening the page to the example drawn, local server, ${Loads} loads (ms):`);
console.log(`  median ${median.toFixed(0)}, least ${drawn[0].toFixed(0)}, most ${drawn[drawn.length - 1].toFixed(0)}   (goal: under 1000)`);
