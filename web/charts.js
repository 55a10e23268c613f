// The page's plots, drawn as SVG by hand: log or linear axes, points with
// error bars, lines. The drawn element is also what "SVG" downloads, so
// every colour and size is an attribute, never a style sheet's.
'use strict';

const Charts = (() => {
  const NS = 'http://www.w3.org/2000/svg';
  // The ring of a point left out for the depth order, apart from the
  // model's red and the data's navy.
  const RingColour = '#d86000';

  function el(name, attrs, parent) {
    const node = document.createElementNS(NS, name);
    for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, String(v));
    if (parent) parent.appendChild(node);
    return node;
  }

  // Whole decades between min and max (log10 values), at most about most
  // labels (10 unless the axis is too short for them); over less than about
  // two decades also 2 and 5 times each.
  function logTicks(lo, hi, most = 10) {
    const first = Math.ceil(lo - 1e-9), last = Math.floor(hi + 1e-9);
    const every = Math.max(1, Math.ceil((last - first + 1) / Math.max(2, most)));
    const ticks = [];
    if (hi - lo < 2.2) {
      for (let k = Math.floor(lo); k <= Math.ceil(hi); ++k)
        for (const m of [1, 2, 5]) {
          const t = k + Math.log10(m);
          if (t >= lo - 1e-9 && t <= hi + 1e-9) ticks.push(t);
        }
      return ticks;
    }
    for (let k = first; k <= last; k += every) ticks.push(k);
    return ticks;
  }

  // Round steps, about count of them.
  function linearTicks(lo, hi, count) {
    const raw = (hi - lo) / Math.max(2, count);
    const mag = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * mag).find((s) => s >= raw) || raw;
    const ticks = [];
    for (let v = Math.ceil(lo / step) * step; v <= hi + step * 1e-9; v += step) ticks.push(Number(v.toPrecision(12)));
    return ticks;
  }

  // 10^t as the page writes it: plain between 0.001 and 100000, else 1E+k
  // (2E+k, 5E+k).
  function decadeText(t) {
    const k = Math.floor(t + 1e-9);
    const m = Math.round(Math.pow(10, t - k));
    if (k >= -3 && k <= 5) return String(Number((m * Math.pow(10, k)).toPrecision(1)));
    return m + 'E' + (k < 0 ? '-' : '+') + String(Math.abs(k));
  }

  // Padded range of finite values (log10 when log), never empty. A loop,
  // not Math.min(...v): spreading passes every value as an argument, and
  // the stack holds only some tens of thousands of them.
  function range(values, log, pad) {
    let lo = Infinity, hi = -Infinity;
    for (const x of values) {
      if (!Number.isFinite(x) || (log && !(x > 0))) continue;
      const t = log ? Math.log10(x) : x;
      if (t < lo) lo = t;
      if (t > hi) hi = t;
    }
    if (lo > hi) return [0, 1];
    if (hi - lo < 1e-9) {
      lo -= log ? 0.5 : 1;
      hi += log ? 0.5 : 1;
    }
    const p = (hi - lo) * pad;
    return [lo - p, hi + p];
  }

  // layout: {width, height, font, title, x: {log, range: [lo, hi] (log10 when log), label},
  //        y: {..., reverse}, layers: [...], legend: [{text, colour, dash}]}
  // A layer: {type: 'line', points: [[x, y]], colour, width, dash}
  //       or {type: 'points', points: [{x, y, lo, hi, open, ring, key, title}], colour, radius}
  // A ringed point (left out for the depth order) gets a ring and its number.
  function plot(layout) {
    const { width, height } = layout;
    const font = layout.font || 13;
    const m = { left: font * 4.6, right: font * 1.2, top: font * 2.2, bottom: font * 3.3 };
    const svg = el('svg', {
      xmlns: NS, width, height, viewBox: `0 0 ${width} ${height}`,
      'font-family': 'Liberation Sans, Arial, Helvetica, sans-serif', 'font-size': font,
    });
    el('rect', { x: 0, y: 0, width, height, fill: '#ffffff' }, svg);
    const w = Math.max(10, width - m.left - m.right), h = Math.max(10, height - m.top - m.bottom);
    const [x0, x1] = layout.x.range, [y0, y1] = layout.y.range;
    const fx = (v) => {
      const t = layout.x.log ? Math.log10(v) : v;
      return m.left + ((t - x0) / (x1 - x0)) * w;
    };
    const fy = (v) => {
      const t = layout.y.log ? Math.log10(v) : v;
      const u = (t - y0) / (y1 - y0);
      return layout.y.reverse ? m.top + u * h : m.top + (1 - u) * h;
    };
    const grid = el('g', { stroke: '#d8d8d8', 'stroke-width': 1 }, svg);
    const labels = el('g', { fill: '#202020' }, svg);
    // An x label is up to five characters wide ("10000", "1E-4").
    const xt = layout.x.log ? logTicks(x0, x1, Math.min(10, Math.floor(w / (font * 3.4)))) : linearTicks(x0, x1, w / (font * 5));
    for (const t of xt) {
      const px = fx(layout.x.log ? Math.pow(10, t) : t);
      el('line', { x1: px, y1: m.top, x2: px, y2: m.top + h }, grid);
      const label = el('text', { x: px, y: m.top + h + font * 1.25, 'text-anchor': 'middle' }, labels);
      label.textContent = layout.x.log ? decadeText(t) : String(t);
    }
    const yt = layout.y.log ? logTicks(y0, y1) : linearTicks(y0, y1, h / (font * 2.2));
    for (const t of yt) {
      const py = fy(layout.y.log ? Math.pow(10, t) : t);
      el('line', { x1: m.left, y1: py, x2: m.left + w, y2: py }, grid);
      const label = el('text', { x: m.left - font * 0.4, y: py + font * 0.35, 'text-anchor': 'end' }, labels);
      label.textContent = layout.y.log ? decadeText(t) : String(t);
    }
    el('rect', { x: m.left, y: m.top, width: w, height: h, fill: 'none', stroke: '#404040', 'stroke-width': 1 }, svg);
    const xl = el('text', { x: m.left + w / 2, y: height - font * 0.6, 'text-anchor': 'middle' }, labels);
    xl.textContent = layout.x.label;
    const yl = el('text', {
      x: font * 1.1, y: m.top + h / 2, 'text-anchor': 'middle', transform: `rotate(-90 ${font * 1.1} ${m.top + h / 2})`,
    }, labels);
    yl.textContent = layout.y.label;
    if (layout.title) {
      const tt = el('text', { x: m.left, y: font * 1.4, 'font-weight': 'bold' }, labels);
      tt.textContent = layout.title;
    }

    const clipId = 'clip' + Math.random().toString(36).slice(2);
    const clip = el('clipPath', { id: clipId }, el('defs', {}, svg));
    el('rect', { x: m.left, y: m.top, width: w, height: h }, clip);
    const area = el('g', { 'clip-path': `url(#${clipId})` }, svg);
    for (const layer of layout.layers) {
      if (layer.type === 'band') {
        // Between two lines: the low one, then the high one backwards.
        const pts = layer.low.concat(layer.high.slice().reverse())
          .filter((p) => Number.isFinite(p[0]) && Number.isFinite(p[1]));
        if (pts.length < 3) continue;
        el('polygon', {
          points: pts.map((p) => `${fx(p[0]).toFixed(2)},${fy(p[1]).toFixed(2)}`).join(' '),
          fill: layer.colour, 'fill-opacity': layer.opacity || 0.25, stroke: 'none', class: layer.name || 'band',
        }, area);
      } else if (layer.type === 'line') {
        const pts = layer.points.filter((p) => Number.isFinite(p[0]) && Number.isFinite(p[1]));
        if (pts.length < 2) continue;
        el('polyline', {
          points: pts.map((p) => `${fx(p[0]).toFixed(2)},${fy(p[1]).toFixed(2)}`).join(' '),
          fill: 'none', stroke: layer.colour, 'stroke-width': layer.width || 2,
          'stroke-dasharray': layer.dash || 'none', 'stroke-linejoin': 'round',
        }, area);
      } else if (layer.type === 'points') {
        const g = el('g', { class: 'points' }, area);
        const r = layer.radius || font * 0.32;
        for (const p of layer.points) {
          if (!Number.isFinite(p.x) || !Number.isFinite(p.y)) continue;
          const px = fx(p.x), py = fy(p.y);
          const colour = p.open ? '#808080' : layer.colour;
          const point = el('g', { 'data-key': p.key, class: p.open ? 'point excluded' : 'point included' }, g);
          if (p.title) el('title', {}, point).textContent = p.title;
          if (Number.isFinite(p.lo) && Number.isFinite(p.hi)) {
            el('line', { x1: px, y1: fy(p.lo), x2: px, y2: fy(p.hi), stroke: colour, 'stroke-width': 1.2 }, point);
          }
          el('circle', {
            cx: px, cy: py, r, fill: p.open ? '#ffffff' : colour, stroke: colour, 'stroke-width': 1.4,
          }, point);
          if (p.open) {
            el('path', {
              d: `M${px - r * 1.5},${py - r * 1.5}L${px + r * 1.5},${py + r * 1.5}M${px - r * 1.5},${py + r * 1.5}L${px + r * 1.5},${py - r * 1.5}`,
              stroke: colour, 'stroke-width': 1.2,
            }, point);
          }
          if (p.ring) {
            el('circle', { class: 'ring', cx: px, cy: py, r: r * 2.3, fill: 'none', stroke: RingColour, 'stroke-width': 1.6 }, point);
            el('text', { x: px + r * 2.3, y: py - r * 2.3, fill: RingColour, 'font-size': font * 0.85 }, point).textContent = String(p.key);
          }
          // A wider target than the symbol, so a click need not be exact.
          el('circle', { cx: px, cy: py, r: Math.max(r * 2.2, 7), fill: 'transparent', stroke: 'none' }, point);
        }
      }
    }

    // The legend in one row above the plot, ending at its right edge.
    const legend = layout.legend || [];
    const ly = m.top - font * 0.6;
    let lx = m.left + w;
    for (const item of legend.slice().reverse()) {
      const t = el('text', { x: lx, y: ly, fill: '#202020', 'text-anchor': 'end' }, svg);
      t.textContent = item.text;
      lx -= item.text.length * font * 0.52 + font * 0.4;
      el('line', {
        x1: lx - font * 1.8, y1: ly - font * 0.35, x2: lx, y2: ly - font * 0.35, stroke: item.colour, 'stroke-width': 2.5,
        'stroke-dasharray': item.dash || 'none',
      }, svg);
      lx -= font * 2.6;
    }
    return svg;
  }

  function svgText(svg) {
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(svg);
  }

  return { plot, range, svgText };
})();
