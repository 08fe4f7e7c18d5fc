// Loads a page in headless Chromium through the DevTools protocol (over a
// pipe, so no port is opened) and reports what the page tests check, one
// fact a line on standard output:
//
//   B <width> <scrollbar width>            the window's scrollbar, in pixels
//   A <width> <rule> <json target>         an axe-core violation
//   O <width> <json box> <scrollWidth> <clientWidth>
//                                          a box wider than its room that is
//                                          not a labelled scroll container
//                                          that takes focus
//   S <width> <json box> <scrollWidth> <clientWidth>
//                                          such a scroll container, wider
//                                          inside than its room
//   V <width> <json box> <scrollHeight> <clientHeight>
//                                          a box that scrolls up and down
//   F <width> <smallest table text px>     the tables' text
//   D <width> <json picture> <width> <room> <shown>
//                                          a drawn bulletin, the width of
//                                          the box it sits in, and 1 when it
//                                          shows (a picture that loaded)
//   C <table> <row> <column> <json text>   a table's cells (caption row -1)
//
// usage: node page_probe.mjs CHROMIUM AXE_JS PAGE_FILE classic|overlay
//        AXE_WIDTHS SWEEP_WIDTHS
// with the widths as comma-separated CSS pixels. With classic scrollbars
// every window is a desktop's, whose scrollbar takes room from the page;
// with overlay ones the scrollbars take none, and a window below 480
// pixels is a phone's (mobile emulation: the page's viewport applies).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [chromium, axePath, page, scrollbars, axeWidths, sweepWidths] = process.argv.slice(2);
const widths = (list) => (list ? list.split(',').filter(Boolean).map(Number) : []);
const profile = mkdtempSync(join(tmpdir(), 'vx-probe-'));
const args = [
  '--headless', '--remote-debugging-pipe', '--disable-gpu', '--no-first-run', '--disable-sync',
  '--disable-background-networking', '--disable-component-update', '--user-data-dir=' + profile,
  '--disable-features=OverlayScrollbar',
];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
args.push('about:blank');
const browser = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
const watchdog = setTimeout(() => fail('no answer from the browser in 240 s'), 240000);

function fail(message) {
  process.stderr.write('page_probe: ' + message + '\n');
  browser.kill();
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  process.exit(2);
}
browser.on('error', (e) => fail(e.message));

// The protocol: JSON messages, each ended by a NUL byte.
let nextId = 0;
const waiting = new Map();
const listeners = [];
let buffered = Buffer.alloc(0);
browser.stdio[4].on('data', (chunk) => {
  buffered = Buffer.concat([buffered, chunk]);
  for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
    const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
    buffered = buffered.subarray(end + 1);
    if (message.id !== undefined && waiting.has(message.id)) {
      const { resolve, reject, method } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(method + ': ' + message.error.message));
      else resolve(message.result);
    } else {
      for (const l of listeners.slice()) l(message);
    }
  }
});

function send(method, params = {}, sessionId) {
  const id = ++nextId;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  browser.stdio[3].write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
}

function once(method, sessionId) {
  return new Promise((resolve) => {
    const l = (m) => {
      if (m.method === method && m.sessionId === sessionId) {
        listeners.splice(listeners.indexOf(l), 1);
        resolve(m.params);
      }
    };
    listeners.push(l);
  });
}

async function evaluate(session, expression) {
  const r = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, session);
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
  return r.result.value;
}

const isPhone = (width) => scrollbars === 'overlay' && width < 480;

async function resize(session, width) {
  const mobile = isPhone(width);
  await send('Emulation.setDeviceMetricsOverride',
             { width, height: mobile ? 844 : 600, deviceScaleFactor: 1, mobile }, session);
  await send('Emulation.setScrollbarsHidden', { hidden: scrollbars === 'overlay' }, session);
}

async function load(session, width) {
  await resize(session, width);
  const loaded = once('Page.loadEventFired', session);
  await send('Page.navigate', { url: pathToFileURL(page).href }, session);
  await loaded;
}

// Run in the page: the boxes that overflow, the tables' text size, and how
// the drawn bulletins fit.
const measure = `(() => {
  const name = (e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
      (e.className && typeof e.className === 'string' ? '.' + e.className.trim().split(/\\s+/).join('.') : '');
  const path = (e) => { const p = []; for (; e && e !== document.documentElement; e = e.parentElement) p.unshift(name(e)); return p.join(' > '); };
  const scrolls = (e) => { const s = getComputedStyle(e); return s.overflowX === 'auto' || s.overflowX === 'scroll'; };
  const named = (e) => e.hasAttribute('aria-label') || e.hasAttribute('aria-labelledby');
  const out = { scrollbar: window.innerWidth - document.documentElement.clientWidth, overflow: [], scrolled: [], tall: [], font: Infinity, pictures: [] };
  const root = document.documentElement;
  if (root.scrollWidth > root.clientWidth) out.overflow.push(['html', root.scrollWidth, root.clientWidth]);
  for (const e of document.body.querySelectorAll('*')) {
    if (e.closest('svg') && e.tagName.toLowerCase() !== 'svg') continue;
    const s = getComputedStyle(e);
    if (s.display === 'inline' || s.display === 'none') continue;
    if ((s.overflowY === 'auto' || s.overflowY === 'scroll') && e.scrollHeight > e.clientHeight)
      out.tall.push([path(e), e.scrollHeight, e.clientHeight]);
    if (e.scrollWidth <= e.clientWidth) continue;
    // What a box clips never shows outside it (a text kept for screen
    // readers in a box of one pixel); the box itself is measured in its
    // parent.
    if (s.overflowX === 'hidden' || s.overflowX === 'clip') continue;
    if (scrolls(e) && e.tabIndex >= 0 && named(e)) {
      out.scrolled.push([path(e), e.scrollWidth, e.clientWidth]);
      continue;
    }
    out.overflow.push([path(e), e.scrollWidth, e.clientWidth]);
  }
  for (const e of document.querySelectorAll('table caption, table th, table td'))
    out.font = Math.min(out.font, parseFloat(getComputedStyle(e).fontSize));
  for (const e of document.querySelectorAll('pre.vx, svg.vx, img.vx')) {
    const room = e.parentElement.clientWidth - parseFloat(getComputedStyle(e.parentElement).paddingLeft) -
                 parseFloat(getComputedStyle(e.parentElement).paddingRight);
    const shown = e.tagName.toLowerCase() !== 'img' || (e.complete && e.naturalWidth > 0);
    out.pictures.push([path(e), e.getBoundingClientRect().width, room, shown ? 1 : 0]);
  }
  return out;
})()`;

const tables = `[...document.querySelectorAll('table')].map((t) => [...t.rows].map((r) => [...r.cells].map((c) => c.textContent)))
  .map((rows, i) => [[document.querySelectorAll('table')[i].caption?.textContent ?? null]].concat(rows))`;

try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Page.enable', {}, sessionId);
  const axe = readFileSync(axePath, 'utf8');
  const lines = [];
  let tablesDone = false;
  const tablesOnce = async () => {
    if (tablesDone) return;
    (await evaluate(sessionId, tables)).forEach((rows, t) => rows.forEach((cells, r) => cells.forEach((c, k) => {
      if (c !== null) lines.push(`C ${t} ${r - 1} ${k} ${JSON.stringify(c)}`);
    })));
    tablesDone = true;
  };
  for (const width of widths(axeWidths)) {
    await load(sessionId, width);
    await evaluate(sessionId, axe);
    const violations = await evaluate(sessionId, `axe.run(document, { resultTypes: ['violations'] })
        .then((r) => r.violations.flatMap((v) => v.nodes.map((n) => [v.id, n.target.join(' ')])))`);
    for (const [rule, target] of violations) lines.push(`A ${width} ${rule} ${JSON.stringify(target)}`);
    await tablesOnce();
  }
  let loadedMobile = null;
  for (const width of widths(sweepWidths)) {
    // The page is loaded again only where the emulated device changes.
    if (loadedMobile !== isPhone(width)) {
      await load(sessionId, width);
      loadedMobile = isPhone(width);
      await tablesOnce();
    } else {
      await resize(sessionId, width);
    }
    const m = await evaluate(sessionId, measure);
    lines.push(`B ${width} ${m.scrollbar}`);
    for (const [box, scroll, client] of m.overflow) lines.push(`O ${width} ${JSON.stringify(box)} ${scroll} ${client}`);
    for (const [box, scroll, client] of m.scrolled) lines.push(`S ${width} ${JSON.stringify(box)} ${scroll} ${client}`);
    for (const [box, scroll, client] of m.tall) lines.push(`V ${width} ${JSON.stringify(box)} ${scroll} ${client}`);
    if (Number.isFinite(m.font)) lines.push(`F ${width} ${m.font}`);
    for (const [box, w, room, shown] of m.pictures)
      lines.push(`D ${width} ${JSON.stringify(box)} ${w} ${room} ${shown}`);
  }
  process.stdout.write(lines.join('\n') + '\n');
} catch (e) {
  fail(e.message);
}
const exited = new Promise((resolve) => browser.once('exit', resolve));
await send('Browser.close').catch(() => {});
browser.stdio[3].end();
await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000).unref())]);
clearTimeout(watchdog);
browser.kill();
rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
