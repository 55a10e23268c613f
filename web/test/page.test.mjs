// The page in a real browser (the system's chromium, headless), served
// from 127.0.0.1: the example at first, a dropped EDI file inverted to
// orvika-cli's numbers, a point excluded by a click, a refused file, and
// the downloads, files past the page's limits and a file it cannot show.
//   ORVIKA_WEB_DIR   the built page (build/web)
//   ORVIKA_CLI       orvika-cli, whose numbers the page must give
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { serve } from './serve.mjs';
import { launch, WaitMs } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDir = process.env.ORVIKA_WEB_DIR;
const cli = process.env.ORVIKA_CLI;
const station = join(here, 'station41.edi');
const refused = join(here, 'refused.txt');

// The fast engines of the page (WebAssembly, no vector paths) and of
// orvika-cli (the host's widest instruction set) round differently in the
// last bits; 1e-12 is what the engines promise each other.
const Agreement = 1e-12;

let server, browser;

before(async () => {
  assert.ok(webDir && cli, 'ORVIKA_WEB_DIR and ORVIKA_CLI name the page and orvika-cli');
  server = await serve(webDir);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function openPage() {
  const page = await browser.newPage();
  page.setDefaultTimeout(WaitMs);
  await page.setViewport({ width: 1366, height: 768 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready]');
  assert.deepEqual(errors, []);
  return page;
}

function cliRun(args) {
  return execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// orvika-cli invert's text tables: the RMS lines and the model rows.
function cliTables(args) {
  const lines = cliRun(['invert', ...args]).split('\n');
  const rms = [], model = [];
  let inModel = false;
  for (const line of lines.slice(1)) {
    if (line.startsWith(' rho,ohm.m')) inModel = true;
    else if (line.trim() && !inModel) rms.push(line.trim());
    else if (line.trim()) model.push(line.trim().split(/\s+/));
  }
  return { rms, model, json: JSON.parse(cliRun(['invert', '--json', ...args])) };
}

// What the page shows: the RMS list and the model table, texts and values.
function pageTables(page) {
  return page.evaluate(() => ({
    rms: [...document.querySelectorAll('#rms-list li')].map((li) => ({ text: li.textContent, value: Number(li.dataset.value) })),
    model: [...document.querySelectorAll('#model-table tbody tr')].map((tr) =>
      [...tr.cells].map((td) => ({ text: td.textContent, value: Number(td.dataset.value) }))),
    message: document.getElementById('message').textContent,
    station: document.getElementById('station').textContent,
    points: document.querySelectorAll('#rho-chart .point').length,
    excluded: [...document.querySelectorAll('#rho-chart .point.excluded')].map((p) => Number(p.dataset.key)),
    stepping: !document.getElementById('five-steps').disabled,
  }));
}

function assertClose(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) <= Agreement * Math.abs(expected), `${what}: page ${actual}, orvika-cli ${expected}`);
}

// The page's tables against orvika-cli's run: the same texts, and every
// value within the engines' agreement.
function assertSameAsCli(shown, expected) {
  assert.deepEqual(shown.rms.map((r) => r.text), expected.rms);
  shown.rms.forEach((r, i) => assertClose(r.value, expected.json.rms[i], `RMS ${i + 1}`));
  assert.equal(shown.model.length, expected.json.model.length);
  shown.model.forEach((row, k) => {
    assert.deepEqual(row.map((c) => c.text), expected.model[k], `model row ${k + 1}`);
    const layer = expected.json.model[k];
    assertClose(row[0].value, layer.resistivity, `resistivity ${k + 1}`);
    if (layer.bottom_depth !== null) assertClose(row[1].value, layer.bottom_depth, `depth ${k + 1}`);
    if (layer.thickness !== null) assertClose(row[2].value, layer.thickness, `thickness ${k + 1}`);
  });
}

// Drops a file on the page as the browser's drag and drop delivers it.
async function dropFile(page, path, name) {
  const bytes = [...readFileSync(path)];
  await page.evaluate((bytes, name) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], name));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, bytes, name);
}

// Drops a file that the page makes itself (make: a function's source, run
// in the page, giving a File), so that nothing large crosses to the page or
// touches the disk.
async function dropMade(page, make) {
  await page.evaluate((make) => {
    const data = new DataTransfer();
    data.items.add((0, eval)(make)());
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, make.toString());
}

// orvika-cli invert's stderr, line by line, without its name.
function cliStderr(args) {
  const r = spawnSync(cli, ['invert', ...args], { encoding: 'utf8' });
  return r.stderr.split('\n').filter(Boolean).map((l) => l.replace(/^orvika-cli: /, ''));
}

// How the page reads the next file (and reads the last one again): the
// mode, the error floor, the error limit and the static factor, as --mode,
// --error-floor, --max-error and --static-shift.
async function setReading(page, { mode, floor, limit, shift }) {
  await page.evaluate((mode, floor, limit, shift) => {
    const set = (id, value) => {
      if (value === undefined) return;
      const e = document.getElementById(id);
      e.value = String(value);
      e.dispatchEvent(new Event('change', { bubbles: true }));
    };
    set('tf-mode', mode);
    set('error-floor', floor);
    set('error-limit', limit);
    set('static-shift', shift);
  }, mode, floor, limit, shift);
}

// The import report, the points ringed (with the numbers written beside
// them) and whether a model is shown.
function pageReading(page) {
  return page.evaluate(() => ({
    report: [...document.querySelectorAll('#import-report li')].map((li) => li.textContent),
    ringed: [...document.querySelectorAll('#rho-chart .point')].filter((p) => p.querySelector('.ring')).map((p) => Number(p.dataset.key)),
    ringNumbers: [...document.querySelectorAll('#phase-chart .point')].filter((p) => p.querySelector('.ring'))
      .map((p) => p.querySelector('text').textContent),
    modelRows: document.querySelectorAll('#model-table tbody tr').length,
    // The model chart's lines by colour: the teaching model's red, the smooth model's green
    // (each full-strength down to its depth of investigation, paler below).
    modelLines: [...document.querySelectorAll('#model-chart polyline')].map((l) => l.getAttribute('stroke')),
  }));
}

// A field station of 81 periods with noise (a few points break the depth
// order), and the same as a sounding file, which keeps them.
function fieldFiles(dir) {
  const edi = join(dir, 'field.edi'), dat = join(dir, 'field.dat');
  cliRun(['forward', '--rho', '100,10,1000', '--thickness', '500,2000', '--per-decade', '10', '--noise', '0.06',
    '--seed', '2', '--edi', edi]);
  writeFileSync(dat, cliRunOf(['convert', edi]));
  return { edi, dat };
}

function cliRunOf(args) {
  return execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

// station41.edi with the yx impedance doubled (its variance four times):
// xy, yx and det then read as three soundings.
function twoModeFile(dir) {
  const lines = readFileSync(station, 'utf8').split('\n');
  let factor = 1;
  const out = lines.map((line) => {
    if (line.startsWith('>')) {
      factor = /^>ZYX[RI] /.test(line) ? 2 : /^>ZYX\.VAR /.test(line) ? 4 : 1;
      return line;
    }
    if (factor === 1) return line;
    return line.replace(/-?[0-9.]+E[+-][0-9]+/g, (v) => (Number(v) * factor).toExponential(11).toUpperCase());
  });
  const path = join(dir, 'twomode.edi');
  writeFileSync(path, out.join('\n'));
  return path;
}

// station41.edi given a diagonal: Zxx = 0.4 Zxy and Zyy = 0.25 Zyx (their
// variances scaled with them), a full tensor whose ssq differs from det.
function fullTensorFile(dir) {
  const blocks = [];
  for (const line of readFileSync(station, 'utf8').split('\n')) {
    if (line.startsWith('>') || !blocks.length) blocks.push({ head: line, lines: [] });
    else blocks[blocks.length - 1].lines.push(line);
  }
  const named = (name) => blocks.find((b) => b.head.startsWith(`>${name} `));
  const scaled = (lines, factor) =>
    lines.map((line) => line.replace(/-?[0-9.]+E[+-][0-9]+/g, (v) => (Number(v) * factor).toExponential(11).toUpperCase()));
  for (const [diagonal, from, factor] of [['ZXX', 'ZXY', 0.4], ['ZYY', 'ZYX', 0.25]]) {
    for (const [part, power] of [['R', 1], ['I', 1], ['.VAR', 2]]) {
      const target = named(diagonal + part), source = named(from + part);
      assert.ok(target && source, `${diagonal}${part} and ${from}${part} in station41.edi`);
      target.lines = scaled(source.lines, factor ** power);
    }
  }
  const path = join(dir, 'fulltensor.edi');
  writeFileSync(path, blocks.flatMap((b) => [b.head, ...b.lines]).join('\n'));
  return path;
}

// The modes orvika-cli invert's --mode takes, in its order.
function cliModes() {
  const line = cliRun(['invert', '--help']).split('\n').find((l) => /^\s*--mode /.test(l));
  return line.trim().split(/\s+/)[1].split('|');
}

async function refusalShown(page) {
  await page.waitForSelector('#refusal:not([hidden])');
  const reason = await page.$eval('#refusal-reason', (e) => e.textContent);
  await click(page, 'refusal-ok');
  return reason;
}

async function click(page, id) {
  await page.click('#' + id);
}

// The cases run one after another, each in a page of its own: side by side, a
// few pages of a loaded machine stalled headless chromium past every timeout.
describe('the page in chromium', { concurrency: 1 }, () => {
  test('the example is drawn at first, point 16 excluded, ready to step', async () => {
    const page = await openPage();
    const shown = await pageTables(page);
    assert.equal(shown.message, 'Example dataset loaded');
    assert.equal(shown.points, 31);
    assert.deepEqual(shown.excluded, [16]);
    assert.ok(shown.stepping);
    // Five steps on the example give orvika-cli's run of the example.
    await click(page, 'five-steps');
    assertSameAsCli(await pageTables(page), cliTables(['--example', '--engine', 'fast', '--steps', '5']));
    await page.close();
  });

  test('a dropped EDI file inverts to orvika-cli invert --engine fast', async () => {
    const page = await openPage();
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    let shown = await pageTables(page);
    assert.equal(shown.points, 41);
    assert.equal(shown.rms.length, 0);
    assert.ok(!shown.stepping, 'a new sounding waits for Start/Restart');
    await click(page, 'start');
    await click(page, 'five-steps');
    shown = await pageTables(page);
    assert.equal(shown.rms.length, 5);
    assertSameAsCli(shown, cliTables([station, '--engine', 'fast', '--steps', '5']));
    await page.close();
  });

  test('a field station leaves out the points that break the depth order, as orvika-cli invert', async () => {
    // Ten periods a decade with noise: a few points break the depth order.
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    const field = join(dir, 'field.edi');
    cliRun(['forward', '--rho', '100,10,1000', '--thickness', '500,2000', '--per-decade', '10', '--noise', '0.06',
      '--seed', '2', '--edi', field]);
    const page = await openPage();
    const answer = await page.evaluate((bytes) => JSON.parse(window.orvika.session.loadFile('field.edi', new Uint8Array(bytes))),
      [...readFileSync(field)]);
    const cliRunJson = cliTables([field, '--engine', 'fast', '--steps', '5']);
    assert.ok(cliRunJson.json.settings.auto_excluded.length >= 2);
    assert.deepEqual(answer.auto_excluded, cliRunJson.json.settings.auto_excluded);
    assert.equal(answer.message, 'Press <Start/Restart> button when ready');
    await dropFile(page, field, 'field.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('field'));
    await click(page, 'start');
    await click(page, 'five-steps');
    assertSameAsCli(await pageTables(page), cliRunJson);
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('the mode, the error floor and the error limit are orvika-cli\'s --mode, --error-floor and --max-error', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    const file = twoModeFile(dir);
    const { edi } = fieldFiles(dir);
    const page = await openPage();
    // The modes the page offers are every mode the program reads, in the
    // order orvika-cli's --mode lists them, det first chosen.
    assert.deepEqual(await page.$$eval('#tf-mode option', (o) => o.map((e) => e.value)), cliModes());
    assert.equal(await page.$eval('#tf-mode', (e) => e.value), 'det');
    const cases = [
      { file, name: 'twomode.edi', choice: { mode: 'yx' }, args: ['--mode', 'yx'] },
      { file, name: 'twomode.edi', choice: { mode: 'xy' }, args: ['--mode', 'xy'] },
      { file: edi, name: 'field.edi', choice: { mode: 'det', floor: 0.1, limit: 0.12 }, args: ['--error-floor', '0.1', '--max-error', '0.12'] },
    ];
    const tops = [];
    for (const c of cases) {
      await setReading(page, c.choice);
      await page.$eval('#station', (e) => { e.textContent = ''; });
      await dropFile(page, c.file, c.name);
      await page.waitForFunction(() => document.getElementById('station').textContent !== '');
      await click(page, 'start');
      await click(page, 'five-steps');
      const args = [c.file, '--engine', 'fast', '--steps', '5', ...c.args];
      const shown = await pageTables(page);
      assertSameAsCli(shown, cliTables(args));
      tops.push(shown.model[0][0].value);
    }
    // The two modes read two soundings: yx's resistivities four times xy's.
    assert.ok(Math.abs(tops[0] / tops[1] - 4) < 0.5, `${tops[0]} against ${tops[1]}`);
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a static factor reads the file again as orvika-cli invert --static-shift; a bad one is refused with its reason; the state and downloads record it', async () => {
    const page = await openPage();
    // The sentence beside the field is the one the method's page quotes.
    const unseen = await page.$eval('#static-shift-unseen', (e) => e.textContent);
    const docs = readFileSync(join(here, '..', '..', 'docs', 'methods', 'static-shift.md'), 'utf8').replace(/\s+/g, ' ');
    assert.ok(unseen.length > 40 && docs.includes(unseen), unseen);
    assert.equal(await page.$eval('#static-shift', (e) => e.value), '1');
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    const state = () => page.evaluate(() => JSON.parse(window.orvika.session.state()));
    assert.equal((await state()).static_shift, 1);
    // A new factor reads the shown file again, as a new mode does.
    await setReading(page, { shift: 4 });
    await click(page, 'start');
    await click(page, 'five-steps');
    const args = [station, '--engine', 'fast', '--steps', '5', '--static-shift', '4'];
    const expected = cliTables(args);
    assertSameAsCli(await pageTables(page), expected);
    assert.equal(expected.json.static_shift, 4);
    assert.equal((await state()).static_shift, 4);
    // The downloads begin with the note orvika-cli's --model-out and --response-out write.
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    const modelOut = join(dir, 'model.csv'), responseOut = join(dir, 'response.csv');
    cliRun(['invert', ...args, '--model-out', modelOut, '--response-out', responseOut]);
    const note = readFileSync(modelOut, 'utf8').split('\n')[0];
    assert.match(note, /^# static shift: rho_a of the file times 4\b/);
    assert.equal(readFileSync(responseOut, 'utf8').split('\n')[0], note);
    const saved = await page.evaluate(() => {
      const s = window.orvika.session;
      return { data: s.dataCsv(), model: s.modelCsv(), rms: s.rmsCsv(), smooth: s.notedCsv('layer\n') };
    });
    for (const [name, text] of Object.entries(saved)) assert.equal(text.split('\n')[0], note, name);
    assert.equal(saved.model.split('\n')[1], readFileSync(modelOut, 'utf8').split('\n')[1]);
    // A factor outside orvika-cli's range is refused with its reason; the sounding stays.
    for (const bad of ['0', '-2', '5000']) {
      // The reason, without the pointer to the help a usage error ends with.
      const r = spawnSync(cli, ['invert', station, '--static-shift', bad], { encoding: 'utf8' });
      assert.notEqual(r.status, 0);
      const reason = r.stderr.split('\n').find((l) => l.includes('--static-shift: '))
        .replace(/^.*--static-shift: /, '').replace(/ \(see orvika-cli --help\)$/, '');
      await setReading(page, { shift: bad });
      assert.equal(await refusalShown(page), `static factor: ${reason}`, bad);
      assert.equal((await state()).static_shift, 4);
    }
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('ssq on a full tensor is orvika-cli invert --mode ssq, and not det', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    const file = fullTensorFile(dir);
    const page = await openPage();
    const titles = await page.$$eval('#tf-mode option', (o) => o.map((e) => e.textContent));
    assert.ok(titles.some((t) => t.startsWith('ssq (')), titles.join(' | '));
    const shown = [];
    for (const mode of ['ssq', 'det']) {
      await setReading(page, { mode });
      await page.$eval('#station', (e) => { e.textContent = ''; });
      await dropFile(page, file, 'fulltensor.edi');
      await page.waitForFunction(() => document.getElementById('station').textContent !== '');
      await click(page, 'start');
      await click(page, 'five-steps');
      const tables = await pageTables(page);
      assertSameAsCli(tables, cliTables([file, '--engine', 'fast', '--steps', '5', '--mode', mode]));
      shown.push(tables.model[0][0].value);
    }
    // The diagonal counts in ssq, not in det: two soundings.
    assert.notEqual(shown[0], shown[1]);
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a file that reads in another mode only is refused with the reader\'s reason, and a new mode reads it', async () => {
    const page = await openPage();
    const file = join(here, '..', '..', 'tests', 'data', 'edi', 'rho_phase_only.edi');
    await dropFile(page, file, 'rho_phase_only.edi');
    const reason = await refusalShown(page);
    const cliDet = cliStderr([file]);
    assert.equal(`Unable to read file: ${reason}`, cliDet[cliDet.length - 1]);
    assert.match(reason, /choose xy or yx$/);
    // The report says what was refused, as orvika-cli's stderr; the sounding stays.
    let reading = await pageReading(page);
    assert.deepEqual(reading.report, cliDet.slice(0, -1));
    assert.equal((await pageTables(page)).station, 'example');
    // Choosing xy reads the same file again: its report, and at once the
    // reason a start would be refused, orvika-cli invert's (with the page's hint).
    await setReading(page, { mode: 'xy', limit: 0.01 });
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('SITE 7'));
    const cliXy = cliStderr([file, '--mode', 'xy', '--max-error', '0.01']);
    reading = await pageReading(page);
    assert.deepEqual(reading.report, cliXy.slice(0, -1));
    const expected = cliXy[cliXy.length - 1];
    assert.match(expected, /have an error at or above the limit/);
    const shown = await pageTables(page);
    assert.equal(shown.message.split(';')[0], expected.split(';')[0]);
    assert.match(shown.message, /raise the error limit/);
    await page.close();
  });

  test('the import report and the points left out for the depth order, ringed and numbered, are orvika-cli\'s', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    const { edi } = fieldFiles(dir);
    const page = await openPage();
    await dropFile(page, edi, 'field.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('field'));
    const reading = await pageReading(page);
    const stderr = cliStderr([edi, '--steps', '0']).filter((l) => l !== '--no-auto-exclude keeps them');
    const left = cliTables([edi, '--steps', '0']).json.settings.auto_excluded;
    assert.ok(left.length >= 2);
    assert.deepEqual(reading.report.slice(0, -1), stderr);
    assert.equal(reading.report[reading.report.length - 1], 'a click on a ringed point takes it back in');
    assert.deepEqual(reading.ringed, left);
    assert.deepEqual(reading.ringNumbers, left.map(String));
    assert.match(await page.$eval('#report-box summary', (e) => e.textContent), new RegExp(`${left.length} points left out for the depth order`));
    // A ringed point clicked back in is no longer ringed.
    await page.click(`#rho-chart .point[data-key="${left[0]}"] circle`);
    assert.deepEqual((await pageReading(page)).ringed, left.slice(1));
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('where a step raised the RMS the RMS list\'s tooltip says so, as orvika-cli invert\'s stderr', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    // Eight points whose full-length steps overshoot.
    const rhos = [50, 125, 312, 156, 109, 273, 684, 1025];
    const file = join(dir, 'overshoot.dat');
    writeFileSync(file, `8\n${rhos.map((r, i) => `${Math.pow(10, 0.5 * i - 2)} ${r} 0.05`).join('\n')}\n`);
    const page = await openPage();
    await dropFile(page, file, 'overshoot.dat');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('overshoot'));
    await page.select('#step-length', '1');
    await click(page, 'start');
    await click(page, 'five-steps');
    await click(page, 'five-steps');
    const args = [file, '--engine', 'fast', '--steps', '10', '--step-length', '1.0'];
    assertSameAsCli(await pageTables(page), cliTables(args));
    const note = cliStderr(args).find((l) => l.startsWith('The RMS rose at step'));
    assert.ok(note);
    assert.equal(await page.$eval('#rms-list', (e) => e.title), note);
    await click(page, 'start');
    assert.equal(await page.$eval('#rms-list', (e) => e.title), '');
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a refused start leaves no model on the page, and the load said why at once', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'orvika-page-'));
    const { dat } = fieldFiles(dir);
    const page = await openPage();
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    await click(page, 'start');
    await click(page, 'five-steps');
    assert.ok((await pageReading(page)).modelRows > 0);
    // A sounding file keeps the points that break the depth order: its
    // start is refused, with orvika-cli's reason (the page's hint after it).
    await dropFile(page, dat, 'field.dat');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('field'));
    const cli = cliStderr([dat, '--steps', '0']);
    const reason = cli[cli.length - 1].split(';')[0];
    assert.match(reason, /^The data seem un-invertable.*break the depth order: /);
    assert.equal((await pageTables(page)).message.split(';')[0], reason);
    await click(page, 'start');
    const shown = await pageTables(page);
    assert.equal(shown.message.split(';')[0], reason);
    assert.match(shown.message, /click those points to exclude them/);
    assert.ok(!shown.stepping);
    const reading = await pageReading(page);
    assert.deepEqual([reading.modelRows, reading.modelLines.includes('#ff0000'), reading.modelLines.includes('#008000'), shown.rms.length],
      [0, false, true, 0], 'only the smooth model is drawn');
    const state = await page.evaluate(() => JSON.parse(window.orvika.session.state()));
    assert.deepEqual([state.model, state.curve], [[], null]);
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('the layered model is orvika-cli layers\' on the same points, drawn inside the band of its limits', async () => {
    const page = await openPage();
    assert.equal(await page.$eval('#layered-status', (e) => e.textContent), '', 'not fitted until asked');
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    await click(page, 'show-layered');
    await page.waitForFunction(() => document.getElementById('layered-status').textContent !== '');
    const cliFit = JSON.parse(cliRun(['layers', station, '--json']));
    const layered = await page.evaluate(() => JSON.parse(window.orvika.session.layered()));
    assert.ok(layered.ok, layered.message);
    // An iterative fit on engines that differ in the last bits: the same
    // layers, their values to far below what the limits leave open.
    assert.equal(layered.fit.layers.length, cliFit.layers.length);
    layered.fit.layers.forEach((l, k) => {
      const c = cliFit.layers[k];
      assert.equal(l.resolved, c.resolved, `layer ${k + 1}`);
      assert.ok(Math.abs(l.resistivity_ohm_m / c.resistivity_ohm_m - 1) < 1e-6, `resistivity ${k + 1}`);
      if (c.thickness_m !== null) assert.ok(Math.abs(l.thickness_m / c.thickness_m - 1) < 1e-6, `thickness ${k + 1}`);
      assert.ok(Math.abs(l.rho_min_ohm_m / c.rho_min_ohm_m - 1) < 1e-3, `rho_min ${k + 1}`);
      assert.ok(Math.abs(l.rho_max_ohm_m / c.rho_max_ohm_m - 1) < 1e-3, `rho_max ${k + 1}`);
    });
    assert.ok(Math.abs(layered.rms / cliFit.rms - 1) < 1e-6);
    const status = await page.$eval('#layered-status', (e) => e.textContent);
    assert.equal(status, `layered model: ${layered.message}`);
    assert.match(layered.message, new RegExp(`^${cliFit.layers.length} layers?, RMS [0-9.]+; resolved: `));
    // The band holds the model at every depth; it and the staircase are on the model chart.
    const { top, low, high } = layered.envelope;
    assert.equal(low.length, top.length);
    top.forEach((z, i) => {
      let k = 0;
      while (k + 1 < layered.top_depth.length && layered.top_depth[k + 1] <= z) ++k;
      const rho = layered.resistivity[k];
      assert.ok(low[i] <= rho * (1 + 1e-12) && rho <= high[i] * (1 + 1e-12), `interval ${i + 1}`);
    });
    assert.equal(await page.$$eval('#model-chart polygon.layered-band', (p) => p.length), 1);
    const legend = await page.$$eval('#model-chart text', (t) => t.map((e) => e.textContent));
    assert.ok(legend.includes('layered model and its limits'));
    // A switched point fits it again, on the points now included.
    await page.click('#rho-chart .point.included');
    await page.waitForFunction(() => document.querySelectorAll('#rho-chart .point.excluded').length === 1);
    const again = await page.evaluate(() => JSON.parse(window.orvika.session.layered()));
    assert.equal(again.fit.data.filter((p) => p.included).length, 40);
    assert.equal(await page.$eval('#layered-status', (e) => e.textContent), `layered model: ${again.message}`);
    // Unchecked, it is gone.
    await click(page, 'show-layered');
    assert.equal(await page.$eval('#layered-status', (e) => e.textContent), '');
    assert.equal(await page.$$eval('#model-chart polygon.layered-band', (p) => p.length), 0);
    await page.close();
  });

  test('typed limits, initial model and step length are orvika-cli\'s options; the bound and the smooth model are its too', async () => {
    const page = await openPage();
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    await click(page, 'start');
    for (const [id, value] of [['initial-rho', '300'], ['rho-min', '20'], ['rho-max', '500']]) {
      await page.$eval('#' + id, (e) => { e.value = ''; });
      await page.type('#' + id, value);
    }
    await page.select('#step-length', '0.7');
    let shown = await pageTables(page);
    assert.ok(!shown.stepping, 'new settings wait for Start/Restart');
    assert.equal(shown.message, 'Press <Start/Restart> button when ready');
    await click(page, 'start');
    await click(page, 'five-steps');
    const args = [station, '--engine', 'fast', '--steps', '5', '--initial-rho', '300', '--rho-min', '20', '--rho-max', '500',
      '--step-length', '0.7'];
    shown = await pageTables(page);
    assertSameAsCli(shown, cliTables(args));
    // The bound: orvika-cli invert --bound's lines.
    const bound = cliRun(['invert', ...args, '--bound']).split('\n');
    const boundLines = await page.$$eval('#bound div', (d) => d.map((e) => e.textContent));
    assert.equal(boundLines[0], bound.find((l) => l.startsWith('best possible RMS')));
    const modelRms = bound.find((l) => l.startsWith('model RMS (rho_a and phase)')).split(' ').pop();
    const ratio = bound.find((l) => l.startsWith('model RMS / best RMS')).split(' ').pop();
    assert.equal(boundLines[1], `teaching model RMS (rho_a and phase) ${modelRms}, ${ratio} times the best`);
    // The smooth model: orvika-cli occam's on the same points.
    const occam = JSON.parse(cliRun(['occam', station, '--json']));
    const occamOutcome = spawnSync(cli, ['occam', station], { encoding: 'utf8' }).stderr;
    const status = await page.$eval('#smooth-status', (e) => e.textContent);
    const smooth = await page.evaluate(() => JSON.parse(window.orvika.session.smooth()));
    assert.equal(smooth.resistivity.length, occam.model.length);
    smooth.resistivity.forEach((r, k) => assert.ok(Math.abs(r - occam.model[k].resistivity) <= 1e-9 * occam.model[k].resistivity, `smooth layer ${k + 1}`));
    assert.ok(status.startsWith(`smooth model: ${smooth.message}`));
    assert.match(smooth.message, /^target met: RMS [0-9.]+ after \d+ iterations$/);
    // Both curves are drawn at the window's periods: from the sounding's first
    // period to its last, at least 20 per decade.
    const periods = occam.data.map((p) => p.period);
    const low = Math.min(...periods), high = Math.max(...periods);
    const teaching = await page.evaluate(() => JSON.parse(window.orvika.session.state()).curve.period);
    for (const curve of [teaching, smooth.curve.period]) {
      assert.deepEqual([curve[0], curve[curve.length - 1]], [low, high]);
      assert.ok(curve.length - 1 >= Math.log10(high / low) * 20, `${curve.length} periods`);
    }
    assert.ok(occamOutcome.includes(`orvika-cli: ${smooth.message}\n`), occamOutcome);
    await page.close();
  });

  test('the model chart fades each model below the depth its data see and stops a few times deeper', async () => {
    const page = await openPage();
    await click(page, 'five-steps');
    const state = await page.evaluate(() => JSON.parse(window.orvika.session.state()));
    assert.ok(state.penetration_m > 0, 'the data\'s penetration');
    const chart = await page.$eval('#model-chart', (e) => ({
      lines: [...e.querySelectorAll('polyline')].map((l) => ({ stroke: l.getAttribute('stroke'), dash: l.getAttribute('stroke-dasharray') })),
      ticks: [...e.querySelectorAll('text[text-anchor="end"]')].map((t) => t.textContent),
    }));
    // The teaching model (red) full-strength, paler below, and the dashed line.
    assert.ok(chart.lines.some((l) => l.stroke === '#ff0000' && l.dash === 'none'), JSON.stringify(chart.lines));
    assert.ok(chart.lines.some((l) => l.stroke === '#ffb3b3'), 'the part below, paler');
    assert.ok(chart.lines.some((l) => l.stroke === '#ff0000' && l.dash === '3 3'), 'the line at the depth');
    const deepest = Math.max(...chart.ticks.map(Number).filter(Number.isFinite));
    assert.ok(deepest <= Math.pow(10, Math.ceil(Math.log10(3 * state.penetration_m))), `${deepest} m`);
    await page.close();
  });

  test('a point excluded by a click is left out of the next start', async () => {
    const page = await openPage();
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    await click(page, 'start');
    await page.click('#rho-chart .point[data-key="3"]');
    let shown = await pageTables(page);
    assert.deepEqual(shown.excluded, [3]);
    assert.equal(shown.message, 'Press <Start/Restart> button when ready');
    assert.ok(!shown.stepping, 'the model waits for a restart on the new points');
    await click(page, 'start');
    await click(page, 'five-steps');
    assertSameAsCli(await pageTables(page), cliTables([station, '--engine', 'fast', '--steps', '5', '--exclude', '3']));
    // A second click takes it in again.
    await page.click('#phase-chart .point[data-key="3"]');
    shown = await pageTables(page);
    assert.deepEqual(shown.excluded, []);
    await page.close();
  });

  test('a refused file shows its message and keeps the sounding', async () => {
    const page = await openPage();
    await click(page, 'five-steps');
    const kept = await pageTables(page);
    const input = await page.$('#file-input');
    await input.uploadFile(refused);
    await page.waitForSelector('#refusal:not([hidden])');
    let expected = '';
    try {
      cliRun(['invert', refused]);
    } catch (e) {
      expected = e.stderr.trim().replace(/^orvika-cli: /, '');
    }
    assert.match(expected, /^Unable to read file: /);
    const shown = await pageTables(page);
    assert.equal(shown.message, expected);
    assert.equal(await page.$eval('#refusal-reason', (e) => e.textContent), expected.replace(/^Unable to read file: /, ''));
    assert.deepEqual({ ...shown, message: '' }, { ...kept, message: '' });
    await click(page, 'refusal-ok');
    assert.equal(await page.$eval('#refusal', (e) => e.hidden), true);
    await page.close();
  });

  test('an EMTF XML file is recognised and refused with a reason (the browser has no XML parser)', async () => {
    const page = await openPage();
    await dropFile(page, join(here, '..', '..', 'tests', 'data', 'emtfxml', 'covariances.xml'), 'covariances.xml');
    await page.waitForSelector('#refusal:not([hidden])');
    const shown = await pageTables(page);
    assert.equal(shown.message, 'Unable to read file: EMTF XML files are not read here: convert the file to EDI first (orvika-cli convert)');
    assert.equal(shown.station, 'example');
    assert.equal(shown.points, 31);
    await page.close();
  });

  test('a sounding past the page\'s limits is refused at once; header, charts and message stay with the one shown', async () => {
    const page = await openPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    const kept = await pageTables(page);
    // 100,000 points in 1.4 MB: refused by their count, before the bound
    // and the smooth model of so many would hold the tab for minutes.
    await dropMade(page, () => {
      const lines = ['100000'];
      for (let i = 1; i <= 100000; ++i) lines.push(`${i}e-3 100 0.05`);
      return new File([lines.join('\n') + '\n'], 'many.dat');
    });
    const points = 'Unable to read file: 100000 points, the page\'s limit is 1000: use orvika-cli';
    assert.equal(await refusalShown(page), points.replace(/^Unable to read file: /, ''));
    assert.deepEqual(await pageTables(page), { ...kept, message: points });
    // 250 MB: refused by its size before a byte of it is read.
    await page.evaluate(() => {
      window.bytesRead = 0;
      for (const method of ['arrayBuffer', 'text', 'stream', 'slice']) {
        const real = Blob.prototype[method];
        Blob.prototype[method] = function (...args) {
          window.bytesRead += 1;
          return real.apply(this, args);
        };
      }
    });
    await dropMade(page, () => new File(Array(250).fill(new Uint8Array(1000000)), 'huge.edi'));
    const size = 'Unable to read file: larger than 4 MiB, more than the page loads: use orvika-cli';
    assert.equal(await refusalShown(page), size.replace(/^Unable to read file: /, ''));
    assert.equal(await page.evaluate(() => window.bytesRead), 0, 'nothing of the file was read');
    assert.deepEqual(await pageTables(page), { ...kept, message: size });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the charts draw 100,000 points (no value spread into one call)', async () => {
    const page = await openPage();
    const drawn = await page.evaluate(() => {
      const n = 100000;
      const line = [], points = [];
      for (let i = 0; i < n; ++i) {
        line.push([1 + i, 10 + (i % 7)]);
        if (i % 50 === 0) points.push({ x: 1 + i, y: 10, lo: 9, hi: 11, key: i });
      }
      const values = line.map((p) => p[1]);
      const svg = Charts.plot({
        width: 400, height: 300, font: 12,
        x: { log: true, range: Charts.range(line.map((p) => p[0]), true, 0.04), label: 'period, s' },
        y: { log: true, range: Charts.range(values, true, 0.06), label: 'rho' },
        layers: [{ type: 'line', points: line, colour: '#ff0000' }, { type: 'points', points, colour: '#000080' }],
      });
      return { range: Charts.range(values, false, 0), vertices: svg.querySelector('polyline').getAttribute('points').split(' ').length };
    });
    assert.deepEqual(drawn, { range: [10, 16], vertices: 100000 });
    await page.close();
  });

  test('a file the session takes but the page cannot show leaves the sounding shown before', async () => {
    const page = await openPage();
    // The next state the page asks for fails once, as a drawing that runs
    // out of memory would.
    const failOnce = () => page.evaluate(() => {
      const s = window.orvika.session;
      s.state = function () {
        delete s.state;
        throw new Error('no memory left');
      };
    });
    await failOnce();
    await dropFile(page, station, 'station41.edi');
    assert.equal(await refusalShown(page), 'The page could not show station41.edi: no memory left');
    let shown = await pageTables(page);
    assert.deepEqual([shown.station, shown.points, shown.message], ['example', 31, 'The page could not show station41.edi: no memory left']);
    // After a file, that file comes back.
    await dropFile(page, station, 'station41.edi');
    await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
    await failOnce();
    await dropFile(page, join(here, '..', '..', 'tests', 'data', 'edi', 'basic.edi'), 'other.edi');
    assert.equal(await refusalShown(page), 'The page could not show other.edi: no memory left');
    shown = await pageTables(page);
    assert.deepEqual([shown.station, shown.points], ['station41 (EDI)', 41]);
    await page.close();
  });

  test('the page also opens straight from its folder (file://)', async () => {
    const page = await browser.newPage();
    page.setDefaultTimeout(WaitMs);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(pathToFileURL(join(webDir, 'index.html')).href, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready]');
    assert.deepEqual(errors, []);
    assert.equal((await pageTables(page)).points, 31);
    await page.close();
  });

  test('every view downloads as CSV and SVG', async () => {
    const page = await openPage();
    await click(page, 'five-steps');
    // Catch what a download link would save.
    await page.evaluate(() => {
      window.saved = [];
      HTMLAnchorElement.prototype.click = function () {
        const link = this;
        fetch(link.href).then((r) => r.text()).then((text) => window.saved.push({ name: link.download, text }));
      };
    });
    const buttons = await page.$$('.downloads button');
    for (const b of buttons) await b.click();
    await page.waitForFunction((n) => window.saved.length === n, {}, buttons.length);
    const saved = await page.evaluate(() => window.saved);
    const names = saved.map((s) => s.name).sort();
    assert.deepEqual(names, ['example-data.csv', 'example-data.csv', 'example-model.csv', 'example-model.svg',
      'example-phase.svg', 'example-rho.svg', 'example-rms.svg', 'example-rms.csv',
      'example-smooth.csv'].sort());
    const byName = Object.fromEntries(saved.map((s) => [s.name, s.text]));
    // The model CSV is orvika-cli's --model-out for the same run.
    const model = byName['example-model.csv'].trim().split('\n');
    assert.equal(model[0], 'layer,resistivity (ohm.m),top depth (m),bottom depth (m),thickness (m)');
    const cliModel = cliTables(['--example', '--engine', 'fast', '--steps', '5']).json.model;
    assert.equal(model.length - 1, cliModel.length);
    model.slice(1).forEach((line, k) => assertClose(Number(line.split(',')[1]), cliModel[k].resistivity, `CSV layer ${k + 1}`));
    assert.equal(byName['example-rms.csv'].trim().split('\n').length, 6);
    assert.ok(byName['example-smooth.csv'].trim().split('\n').length > 10);
    for (const name of ['example-rho.svg', 'example-phase.svg', 'example-model.svg', 'example-rms.svg']) {
      const doc = await page.evaluate((t) => {
        const d = new DOMParser().parseFromString(t, 'image/svg+xml');
        return { error: d.querySelector('parsererror') !== null, root: d.documentElement.localName, lines: d.querySelectorAll('polyline, circle').length };
      }, byName[name]);
      assert.deepEqual({ error: doc.error, root: doc.root }, { error: false, root: 'svg' }, name);
      assert.ok(doc.lines > 0, `${name} draws something`);
    }
    await page.close();
  });
});

// A viewport of its own, one page at a time: a page resized while others
// draw holds them all in chromium.
describe('the page\'s layout', () => {
  for (const [width, height] of [[390, 844], [1366, 768], [1920, 1080]]) {
    test(`at ${width} x ${height} no panel overlaps another or the screen's edge, and every control is reachable`, async () => {
      const page = await openPage();
      await page.setViewport({ width, height });
      await dropFile(page, station, 'station41.edi');
      await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
      const layout = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top + scrollY, bottom: r.bottom + scrollY, id: e.id || e.className }; };
        const panels = [...document.querySelectorAll('#controls > fieldset, #controls > details, #controls > .buttons, .view, .table-wrap')].map(box);
        return {
          scrollWidth: document.documentElement.scrollWidth, clientWidth: document.documentElement.clientWidth,
          panels, charts: [...document.querySelectorAll('.chart svg')].map((s) => [s.parentNode.id, ...[s.getAttribute('width'), s.getAttribute('height')].map(Number)]),
        };
      });
      assert.ok(layout.scrollWidth <= layout.clientWidth, `${layout.scrollWidth} px wide in ${layout.clientWidth}`);
      for (const p of layout.panels) assert.ok(p.left >= 0 && p.right <= width + 0.5, `${p.id} inside the screen`);
      for (let i = 0; i < layout.panels.length; ++i)
        for (let j = i + 1; j < layout.panels.length; ++j) {
          const a = layout.panels[i], b = layout.panels[j];
          const overlap = Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
          assert.ok(!overlap, `${a.id} and ${b.id} overlap`);
        }
      // The curves and the model are read, not squeezed (the RMS chart is a strip).
      for (const [id, w, h] of layout.charts) {
        const least = id === 'rms-chart' ? [150, 80] : [200, 150];
        assert.ok(w >= least[0] && h >= least[1], `${id}: ${w} x ${h} px`);
      }
      // Every control can be reached and used: scrolled to, inside the
      // screen's width, and the buttons work.
      for (const id of ['tf-mode', 'error-floor', 'error-limit', 'static-shift', 'initial-rho', 'rho-min', 'rho-max', 'step-length', 'start', 'one-step', 'five-steps', 'show-smooth']) {
        const inside = await page.$eval('#' + id, (e) => {
          e.scrollIntoView({ block: 'center' });
          const r = e.getBoundingClientRect();
          return r.width > 0 && r.height > 0 && r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight;
        });
        assert.ok(inside, `#${id} reachable`);
      }
      assert.ok(await page.$eval('label[for="file-input"]', (e) => e.getBoundingClientRect().right <= innerWidth));
      await click(page, 'start');
      await click(page, 'five-steps');
      assert.equal((await pageTables(page)).rms.length, 5);
      await page.close();
    });
  }
});
