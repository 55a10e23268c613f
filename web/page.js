// The page: reads the controls, calls the session (the core in
// WebAssembly, orvika.js) and draws what it answers. Files are read in the
// browser only; nothing leaves the student's computer.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  // Colours of the desktop program: observed navy, calculated red; the
  // smooth model in green beside them, the layered model in brown inside
  // the band of its equivalence limits.
  const Colour = { observed: '#000080', calculated: '#ff0000', smooth: '#008000', layered: '#a0522d', rms: '#000080' };
  // The model chart's depth axis ends at the decade at or above this many
  // times the deepest depth of investigation (the interpretation window's
  // DoiAxisMultiple).
  const DoiAxisMultiple = 3;
  const StepLengths = [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0];
  // What the page measured: milliseconds since the navigation began.
  const timings = (window.orvikaTimings = {});

  let module = null;
  let session = null;
  let texts = {};
  let doc = null;       // the session's state (orvika-cli invert --json's document and the page's extras)
  let smooth = null;    // the smooth model, or null when not shown
  let layered = null;   // the layered model, or null when not shown
  let settingsChanged = false;
  // The sounding's own initial resistivity, passed whole while the field
  // still shows its rounding, so the start rounds it as orvika-cli does.
  let ownInitial = null;
  // The points the load left out for the depth order, ringed and numbered
  // while they stay out.
  let autoExcluded = new Set();
  // The last file opened, shown or refused: a new choice of how to read
  // files reads it again. {name, bytes}, or null.
  let lastFile = null;

  const parse = (json) => JSON.parse(json);

  function message(text) {
    $('message').textContent = text || '';
  }

  function refresh() {
    doc = parse(session.state());
  }

  function refreshSmooth() {
    smooth = $('show-smooth').checked ? parse(session.smooth()) : null;
    const status = $('smooth-status');
    if (!smooth) status.textContent = '';
    else status.textContent = smooth.ok ? `smooth model: ${smooth.message}${smooth.note ? ' (' + smooth.note + ')' : ''}` : smooth.message;
  }

  function refreshLayered() {
    layered = $('show-layered').checked ? parse(session.layered()) : null;
    const status = $('layered-status');
    status.textContent = layered ? `layered model: ${layered.message}` : '';
  }

  const shownLayered = () => layered && layered.ok;

    function fontPx() {
    return parseFloat(getComputedStyle(document.documentElement).fontSize) * 0.95;
  }

  function mount(id, chart) {
    const box = $(id);
    chart.width = Math.max(100, box.clientWidth);
    chart.height = Math.max(80, box.clientHeight);
    chart.font = fontPx();
    box.replaceChildren(Charts.plot(chart));
  }

  function observedPoints(valueOf, errorOf, relative) {
    return doc.data.map((p) => {
      const v = valueOf(p), e = errorOf(p);
      const ok = Number.isFinite(e) && e > 0;
      const ring = !p.included && autoExcluded.has(p.number);
      return {
        x: p.period, y: v, key: p.number, open: !p.included, ring,
        title: `point ${p.number}: ${p.period} s, ${p.apparent_resistivity} ohm.m` +
          (p.phase === null ? '' : `, ${p.phase} degrees`) +
          (ring ? ' (left out: breaks the depth order)' : p.included ? '' : ' (excluded)'),
        lo: ok ? (relative ? v * (1 - Math.min(e, 0.99)) : v - e) : NaN,
        hi: ok ? (relative ? v * (1 + e) : v + e) : NaN,
      };
    });
  }

  // to.push(...from) passes every value as an argument, and the stack holds
  // only some tens of thousands of them: a loop holds any number.
  function append(to, from) {
    for (const v of from) to.push(v);
    return to;
  }

  function curveLine(curve, key) {
    return curve ? curve.period.map((t, i) => [t, curve[key][i]]) : [];
  }

  function periodRange() {
    return Charts.range(doc.data.map((p) => p.period), true, 0.04);
  }

  function modelLegend() {
    const legend = [{ text: 'observed', colour: Colour.observed }];
    if (doc.curve) legend.push({ text: 'calculated', colour: Colour.calculated });
    if (smooth && smooth.ok) legend.push({ text: 'smooth model', colour: Colour.smooth, dash: '6 4' });
    if (shownLayered()) legend.push({ text: 'layered model', colour: Colour.layered, dash: '2 3' });
    return legend;
  }

  function drawRho() {
    const points = observedPoints((p) => p.apparent_resistivity, (p) => p.error, true);
    const values = points.flatMap((p) => [p.y, p.lo, p.hi]);
    const layers = [{ type: 'points', points, colour: Colour.observed }];
    if (doc.curve) {
      layers.unshift({ type: 'line', points: curveLine(doc.curve, 'rho'), colour: Colour.calculated });
      append(values, doc.curve.rho);
    }
    if (smooth && smooth.ok) {
      layers.unshift({ type: 'line', points: curveLine(smooth.curve, 'rho'), colour: Colour.smooth, dash: '6 4' });
      append(values, smooth.curve.rho);
    }
    if (shownLayered() && layered.curve) {
      layers.unshift({ type: 'line', points: curveLine(layered.curve, 'rho'), colour: Colour.layered, dash: '2 3' });
      append(values, layered.curve.rho);
    }
    mount('rho-chart', {
      x: { log: true, range: periodRange(), label: 'period, s' },
      y: { log: true, range: Charts.range(values, true, 0.06), label: 'apparent resistivity, ohm.m' },
      layers, legend: modelLegend(),
    });
  }

  function drawPhase() {
    const points = observedPoints((p) => (p.phase === null ? NaN : p.phase), (p) => (p.phase_error === null ? NaN : p.phase_error), false);
    const layers = [{ type: 'points', points, colour: Colour.observed }];
    if (doc.curve) layers.unshift({ type: 'line', points: curveLine(doc.curve, 'phase'), colour: Colour.calculated });
    if (smooth && smooth.ok)
      layers.unshift({ type: 'line', points: curveLine(smooth.curve, 'phase'), colour: Colour.smooth, dash: '6 4' });
    if (shownLayered() && layered.curve)
      layers.unshift({ type: 'line', points: curveLine(layered.curve, 'phase'), colour: Colour.layered, dash: '2 3' });
    mount('phase-chart', {
      x: { log: true, range: periodRange(), label: 'period, s' },
      y: { log: false, range: [0, 90], label: 'phase, degrees' },
      layers,
    });
  }

  // A staircase from the layers' tops and resistivities, the half-space
  // drawn down to the bottom of the plot.
  function staircase(tops, rhos, bottom) {
    const line = [];
    for (let k = 0; k < rhos.length; ++k) {
      const top = tops[k], below = k + 1 < rhos.length ? tops[k + 1] : bottom;
      line.push([rhos[k], top], [rhos[k], below]);
    }
    return line;
  }

  // Most of the way to white: a model below the depth its data see.
  function faded(hex) {
    const c = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
    return '#' + c.map((v) => Math.round(v + (255 - v) * 0.7).toString(16).padStart(2, '0')).join('');
  }

  // A model's depth of investigation, m: its own once the document carries
  // one ("doi_m"), else the data's penetration; null when neither is known.
  function doiOf(model) {
    if (!model) return null;
    for (const key of ['doi_m', 'penetration_m']) if (Number.isFinite(model[key]) && model[key] > 0) return model[key];
    return null;
  }

  // A staircase's line full-strength down to doi, paler below it, and a
  // dashed line of its colour across the chart there.
  function fadingLayers(points, colour, dash, doi, xRange) {
    if (!(doi > 0)) return [{ type: 'line', points, colour, dash }];
    const above = [], below = [];
    for (let i = 0; i < points.length; ++i) {
      const p = points[i];
      if (p[1] <= doi) above.push(p);
      if (p[1] >= doi) below.push(p);
      const q = points[i + 1];
      if (q && ((p[1] < doi && q[1] > doi) || (p[1] > doi && q[1] < doi))) {
        const x = p[0] + ((q[0] - p[0]) * (doi - p[1])) / (q[1] - p[1]);
        above.push([x, doi]);
        below.push([x, doi]);
      }
    }
    const span = [Math.pow(10, xRange[0] - 1), Math.pow(10, xRange[1] + 1)];
    return [{ type: 'line', points: below, colour: faded(colour), dash },
      { type: 'line', points: above, colour, dash },
      { type: 'line', points: [[span[0], doi], [span[1], doi]], colour, dash: '3 3', width: 1 }];
  }

  function drawModel() {
    const layers = [];
    const depths = [], rhos = [];
    const teaching = doc.model || [];
    let tops = teaching.map((l) => l.top_depth);
    if (smooth && smooth.ok) {
      append(depths, smooth.top_depth.slice(1));
      append(rhos, smooth.resistivity);
    }
    if (shownLayered()) {
      append(depths, layered.envelope.top.slice(1));
      append(rhos, layered.envelope.low);
      append(rhos, layered.envelope.high);
    }
    append(append(depths, tops.slice(1)), teaching.map((l) => l.bottom_depth));
    append(rhos, teaching.map((l) => l.resistivity));
    let [d0, d1] = Charts.range(depths, true, 0.08);
    // The depth axis stops at the decade at or above three times the
    // deepest depth of investigation, not at the smooth mesh's bottom.
    const teachingDoi = teaching.length ? doiOf(doc) : null, smoothDoi = smooth && smooth.ok ? doiOf(smooth) : null;
    const dois = [teachingDoi, smoothDoi].filter((d) => d !== null);
    if (dois.length) {
      d1 = Math.ceil(Math.log10(DoiAxisMultiple * Math.max(...dois)) - 1e-12);
      d0 = Math.min(d0, d1 - 1);
    }
    const top = Math.pow(10, d0), bottom = Math.pow(10, d1);
    const xRange = Charts.range(rhos, true, 0.1);
    if (smooth && smooth.ok) {
      const st = smooth.top_depth.map((d) => Math.max(d, top));
      layers.push(...fadingLayers(staircase(st, smooth.resistivity, bottom), Colour.smooth, '6 4', smoothDoi, xRange));
    }
    if (shownLayered()) {
      // The band of the models within the margin, the model's staircase through it.
      const et = layered.envelope.top.map((d) => Math.max(d, top));
      layers.push({ type: 'band', name: 'layered-band', low: staircase(et, layered.envelope.low, bottom),
        high: staircase(et, layered.envelope.high, bottom), colour: Colour.layered });
      const lt = layered.top_depth.map((d) => Math.max(d, top));
      layers.push({ type: 'line', points: staircase(lt, layered.resistivity, bottom), colour: Colour.layered, dash: '2 3' });
    }
    if (teaching.length) {
      tops = tops.map((d) => Math.max(d, top));
      layers.push(...fadingLayers(staircase(tops, teaching.map((l) => l.resistivity), bottom), Colour.calculated, undefined,
        teachingDoi, xRange));
    }
    const legend = [];
    if (teaching.length) legend.push({ text: 'teaching model', colour: Colour.calculated });
    if (smooth && smooth.ok) legend.push({ text: 'smooth model', colour: Colour.smooth, dash: '6 4' });
    if (dois.length) legend.push({ text: 'paler below: deeper than the data see', colour: '#b0b0b0', dash: '3 3' });
    if (shownLayered()) legend.push({ text: 'layered model and its limits', colour: Colour.layered, dash: '2 3' });
    mount('model-chart', {
      x: { log: true, range: xRange, label: 'resistivity, ohm.m' },
      y: { log: true, reverse: true, range: [d0, d1], label: 'depth, m' },
      layers, legend,
    });
  }

  function drawRms() {
    const rms = doc.rms;
    const points = rms.map((v, i) => ({ x: i + 1, y: v, key: i + 1 }));
    mount('rms-chart', {
      x: { log: false, range: [0, Math.max(5, rms.length) + 0.5], label: 'step' },
      y: { log: false, range: [0, rms.length ? rms.reduce((a, b) => Math.max(a, b)) * 1.2 : 1], label: 'RMS' },
      layers: [{ type: 'line', points: points.map((p) => [p.x, p.y]), colour: Colour.rms, width: 1.5 },
        { type: 'points', points, colour: Colour.rms }],
    });
  }

  // Nodes gathered without spreading them into one call's arguments.
  function fragment(nodes) {
    const f = document.createDocumentFragment();
    for (const n of nodes) f.appendChild(n);
    return f;
  }

  // The RMS list as the window's "Tabulated values" and orvika-cli print it.
  function fillRmsList() {
    const list = $('rms-list');
    list.replaceChildren(fragment(doc.rms.map((v, i) => {
      const item = document.createElement('li');
      item.textContent = doc.tables.rms[i];
      item.dataset.value = String(v);
      return item;
    })));
    list.scrollTop = list.scrollHeight;
    // The list's lines stay the RMS values; where a step raised the RMS its tooltip says so.
    list.title = doc.rms_note;
  }

  // The model table as the window and orvika-cli print it; each cell keeps
  // the number behind its text.
  function fillModelTable() {
    const body = $('model-table').tBodies[0];
    body.replaceChildren(fragment(doc.tables.model.map((row) => {
      const tr = document.createElement('tr');
      row.text.forEach((text, i) => {
        const cell = document.createElement('td');
        cell.textContent = text;
        cell.dataset.value = String(row.value[i]);
        tr.appendChild(cell);
      });
      return tr;
    })));
  }

  // The best possible RMS of any layered earth (orvika-cli invert --bound's
  // figures), the teaching model's and the smooth model's beside it.
  function fillBound() {
    const box = $('bound');
    const lines = [];
    const b = doc.bound;
    const best = b.ok ? b : smooth && smooth.ok && smooth.bound.ok ? smooth.bound : null;
    if (best) lines.push(`best possible RMS (rho_a and phase) ${best.best_rms.toFixed(4)}`);
    else lines.push(`best possible RMS: ${b.message}`);
    if (b.ok) lines.push(`teaching model RMS (rho_a and phase) ${b.model_rms.toFixed(4)}, ${b.ratio.toFixed(3)} times the best`);
    if (smooth && smooth.ok && smooth.bound.ok)
      lines.push(`smooth model RMS (rho_a and phase) ${smooth.bound.model_rms.toFixed(4)}, ${smooth.bound.ratio.toFixed(3)} times the best`);
    if (best && best.note) lines.push(best.note);
    box.replaceChildren(...lines.map((t) => {
      const line = document.createElement('div');
      line.textContent = t;
      return line;
    }));
  }

  function updateButtons() {
    const ready = doc.ready && !settingsChanged;
    $('one-step').disabled = !ready;
    $('five-steps').disabled = !ready;
  }

  // The texts first: they settle the boxes the charts are sized to.
  function drawAll() {
    fillRmsList();
    fillModelTable();
    fillBound();
    updateButtons();
    drawRho();
    drawPhase();
    drawModel();
    drawRms();
  }

  function fillSettings(initialRho) {
    const s = doc.settings;
    $('initial-rho').value = String(Math.round(initialRho));
    $('rho-min').value = String(s.resistivity_min);
    $('rho-max').value = String(s.resistivity_max);
    $('step-length').value = String(s.step_length);
  }

  // After a start, a step, a file or a switched point.
  function update(withSmooth) {
    refresh();
    if (withSmooth) {
      refreshSmooth();
      refreshLayered();
    }
    drawAll();
  }

  function start() {
    const typed = Number($('initial-rho').value);
    const initial = ownInitial !== null && typed === Math.round(ownInitial) ? ownInitial : typed;
    const r = parse(session.start(initial, Number($('rho-min').value), Number($('rho-max').value),
      Number($('step-length').value)));
    settingsChanged = false;
    message(r.message);
    update(false);
  }

  function steps(count) {
    const r = parse(session.steps(count));
    message(r.message);
    update(false);
  }

  // What orvika-cli prints on stderr for the file: the import report and
  // the points left out.
  function showReport(lines, left) {
    $('import-report').replaceChildren(fragment((lines || []).map((t) => {
      const item = document.createElement('li');
      item.textContent = t;
      return item;
    })));
    $('report-box').hidden = !lines || !lines.length;
    $('report-summary').textContent = left ? `: ${left} point${left === 1 ? '' : 's'} left out for the depth order` : '';
  }

  // How files are read: the mode, the error floor, the error limit and
  // the static factor. An empty field is no number: the session refuses it.
  function readChoice() {
    const number = (id) => ($(id).value.trim() === '' ? NaN : Number($(id).value));
    return [$('tf-mode').value, Number($('error-floor').value), Number($('error-limit').value), number('static-shift')];
  }

  function showRefusal(text) {
    $('refusal-reason').textContent = text;
    $('refusal').hidden = false;
    $('refusal-ok').focus();
  }

  // What the page shows, to come back to when a file that the session took
  // cannot be shown: null for the example, else {name, bytes, header}.
  let shown = null;

  function refuse(text) {
    message(text);
    showRefusal(text.replace(/^Unable to read file: /, ''));
  }

  // Shows the sounding the session holds: the header changes only once its
  // charts are drawn, so a failure leaves header, charts and message alike.
  function showLoaded(r, header) {
    ownInitial = r.initial_rho;
    autoExcluded = new Set(r.auto_excluded || []);
    settingsChanged = false;
    refresh();
    fillSettings(r.initial_rho);
    // Field data bring their limits from the data; a sounding file keeps the typed ones.
    if (r.rho_min !== null) {
      $('rho-min').value = String(r.rho_min);
      $('rho-max').value = String(r.rho_max);
    }
    update(true);
    $('station').textContent = header;
    message([r.message, ...r.warnings].filter(Boolean).join(' \u2013 '));
  }

  // The session took a file the page could not show: it takes the one shown
  // before again (the example, or the last file, restarted), so that all
  // the page shows is of one sounding.
  function restoreShown(name, error) {
    const why = `The page could not show ${name}: ${error && error.message ? error.message : error}`;
    try {
      if (shown) showLoaded(parse(session.loadFileWith(shown.name, shown.bytes, ...shown.choice)), shown.header);
      else {
        session.loadExample();
        ownInitial = null;
        autoExcluded = new Set();
        settingsChanged = false;
        refresh();
        fillSettings(doc.settings.initial_resistivity);
        update(true);
        $('station').textContent = 'example';
      }
    } catch (e) {
      // Nothing left to show: say so rather than leave another file's name.
      $('station').textContent = '';
    }
    refuse(why);
  }

  async function openFile(file) {
    if (!file) return;
    // The size first, before a byte is read: a file past the page's limit
    // is refused at once, whatever its size.
    let bytes = null;
    try {
      const tooLarge = module.sizeRefusal(file.size);
      if (tooLarge) {
        lastFile = null;
        showReport([], 0);
        refuse(parse(tooLarge).message);
        return;
      }
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      refuse(`${texts.unable_to_read}: ${e && e.message ? e.message : e}`);
      return;
    }
    readFile(file.name, bytes);
  }

  // Reads the bytes with the choices shown; a refused file leaves the
  // sounding as it was, its report shown, so that another mode can read it.
  function readFile(name, bytes) {
    lastFile = { name, bytes };
    const choice = readChoice();
    let r;
    try {
      r = parse(session.loadFileWith(name, bytes, ...choice));
    } catch (e) {
      r = { ok: false, message: `${texts.unable_to_read}: ${e && e.message ? e.message : e}`, report: [] };
    }
    showReport(r.report, r.ok ? r.auto_excluded.length : 0);
    if (!r.ok) {
      refuse(r.message);
      return;
    }
    const header = `${r.station} (${r.format})`;
    try {
      showLoaded(r, header);
    } catch (e) {
      restoreShown(name, e);
      return;
    }
    shown = { name, bytes, header, choice };
  }

  function readingEdited() {
    if (lastFile) readFile(lastFile.name, lastFile.bytes);
  }

  function togglePoint(event) {
    const point = event.target.closest('.point');
    if (!point) return;
    const r = parse(session.togglePoint(Number(point.dataset.key)));
    if (!r.ok) return;
    message(r.message);
    update(true);
  }

  function download(name, type, text) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function smoothCsv() {
    if (!smooth || !smooth.ok) return 'layer,resistivity (ohm.m),top depth (m)\n';
    return 'layer,resistivity (ohm.m),top depth (m)\n' +
      smooth.resistivity.map((r, k) => `${k + 1},${r},${smooth.top_depth[k]}`).join('\n') + '\n';
  }

  function onDownload(event) {
    const button = event.target.closest('button');
    if (!button) return;
    const stem = doc.source === 'example' ? 'example' : doc.source.replace(/\.[^.]*$/, '');
    const csv = { data: () => session.dataCsv(), model: () => session.modelCsv(), rms: () => session.rmsCsv(),
      smooth: () => session.notedCsv(smoothCsv()) };
    if (button.dataset.csv) download(`${stem}-${button.dataset.csv}.csv`, 'text/csv', csv[button.dataset.csv]());
    if (button.dataset.svg) {
      const svg = $(button.dataset.svg).querySelector('svg');
      if (svg) download(`${stem}-${button.dataset.svg.replace('-chart', '')}.svg`, 'image/svg+xml', Charts.svgText(svg));
    }
  }

  function settingsEdited() {
    // As in the window: new settings take effect at the next start.
    settingsChanged = true;
    message(texts.press_start);
    updateButtons();
  }

  function wire() {
    for (const v of StepLengths) {
      const option = document.createElement('option');
      option.value = String(v);
      option.textContent = v.toFixed(1);
      $('step-length').appendChild(option);
    }
    // The session's list: the program's own modes and titles.
    for (const m of texts.modes) {
      const option = document.createElement('option');
      option.value = m.name;
      option.textContent = m.title;
      $('tf-mode').appendChild(option);
    }
    $('tf-mode').value = texts.mode;
    $('error-floor').value = String(texts.error_floor);
    $('error-floor').max = String(texts.error_floor_max);
    $('error-limit').value = String(texts.error_limit);
    $('static-shift').value = String(texts.static_shift);
    $('static-shift').min = String(texts.static_shift_min);
    $('static-shift').max = String(texts.static_shift_max);
    $('static-shift-unseen').textContent = texts.static_shift_unseen;
    for (const id of ['tf-mode', 'error-floor', 'error-limit', 'static-shift']) $(id).addEventListener('change', readingEdited);
    showReport([], 0);
    $('start').addEventListener('click', start);
    $('one-step').addEventListener('click', () => steps(1));
    $('five-steps').addEventListener('click', () => steps(5));
    for (const id of ['initial-rho', 'rho-min', 'rho-max', 'step-length']) $(id).addEventListener('input', settingsEdited);
    // Each box fits only its own model: the other's stays as it is.
    $('show-smooth').addEventListener('change', () => { refreshSmooth(); drawAll(); });
    $('show-layered').addEventListener('change', () => { refreshLayered(); drawAll(); });
    $('file-input').addEventListener('change', (e) => {
      openFile(e.target.files[0]);
      e.target.value = '';
    });
    $('refusal-ok').addEventListener('click', () => { $('refusal').hidden = true; });
    for (const id of ['rho-chart', 'phase-chart']) $(id).addEventListener('click', togglePoint);
    document.querySelector('main').addEventListener('click', onDownload);
    let depth = 0;
    window.addEventListener('dragenter', (e) => { e.preventDefault(); depth += 1; $('drop-overlay').hidden = false; });
    window.addEventListener('dragleave', () => { depth -= 1; if (depth <= 0) { depth = 0; $('drop-overlay').hidden = true; } });
    window.addEventListener('dragover', (e) => e.preventDefault());
    window.addEventListener('drop', (e) => {
      e.preventDefault();
      depth = 0;
      $('drop-overlay').hidden = true;
      if (e.dataTransfer && e.dataTransfer.files.length) openFile(e.dataTransfer.files[0]);
    });
    let pending = 0;
    window.addEventListener('resize', () => {
      cancelAnimationFrame(pending);
      pending = requestAnimationFrame(() => doc && drawAll());
    });
  }

  async function init() {
    module = await OrvikaModule();
    texts = parse(module.pageTexts());
    wire();
    session = new module.Session();
    timings.moduleReady = performance.now();
    refresh();
    fillSettings(doc.settings.initial_resistivity);
    $('station').textContent = 'example';
    message(texts.example_loaded);
    update(true);
    timings.exampleDrawn = performance.now();
    document.body.dataset.ready = 'true';
    window.orvika = { module, session };
  }

  init().catch((e) => message(`The page could not start: ${e && e.message ? e.message : e}`));
})();
