// The page in headless Chromium, served on 127.0.0.1: a key pressed in the browser reaches the
// game, and the canvas then shows the city exactly as the native runner draws it.
//   node --experimental-websocket tests/web/page_check.mjs PAGE_DIR EXPECTED.png
// EXPECTED.png is the native runner's frame 120 of the input script "31 -", "1 2", "88 -":
// the page is opened with ?hold, which holds the game between frames; this client lets it run
// 30 frames, presses 2 (the key to Shiokaze) through Chromium's own input, lets one frame run,
// releases the key, runs the game to frame 120 and compares the canvas with the picture. Then it
// lets the game run freely for a while and reports what a frame of the game costs in the page,
// checks that Escape ends the game and keeps its progress file in the browser's storage, and
// that the page opened again hands the kept progress to the game.
// Chromium is found on PATH (chromium, chromium-browser) or named by CHROMIUM.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [pageArgument, expectedPng] = process.argv.slice(2);
if (!pageArgument || !expectedPng) {
  console.error('usage: page_check.mjs PAGE_DIR EXPECTED.png');
  process.exit(2);
}

const pageDir = path.resolve(pageArgument);

// Safety nets for a browser that hangs; every wait ends as soon as its condition holds.
const kStartLimitMs = 120000;
const kFrameLimitMs = 60000;
const kFreeFrames = 600;

class CheckFailure extends Error {}
// What the page printed, for a failure's message.
const pageLog = [];
function fail(message) {
  const printed = pageLog.length ? '\nthe page printed:\n  ' + pageLog.slice(-20).join('\n  ') : '';
  throw new CheckFailure(message + printed);
}

// --- a PNG decoder for the runner's screenshots (8-bit RGB or RGBA, not interlaced) -------------
function decodePng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, colorType = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('not an 8-bit, non-interlaced PNG');
      colorType = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (!channels) throw new Error('PNG colour type ' + colorType + ' is not RGB or RGBA');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba: out };
}

// --- the page's server --------------------------------------------------------------------------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  const file = path.join(pageDir, name === '/' ? 'index.html' : path.normalize(name));
  if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const pagePort = server.address().port;

// --- Chromium -----------------------------------------------------------------------------------
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) {
      // not this one
    }
  }
  return null;
}
const chromium = findChromium();
if (!chromium) {
  console.error('page_check: FAILED: no Chromium on PATH (scripts/setup --web-test installs it), nor in CHROMIUM');
  process.exit(1);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tsumiki-page-check-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
               '--remote-debugging-port=0', '--window-size=800,600'];
// Chromium refuses to start as root without it; it turns the browser's own protection off.
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const pageUrl = `http://127.0.0.1:${pagePort}/index.html?hold`;
// In a process group of its own, so that it ends with all its helper processes at once: a helper
// left running for a moment (the network service, for one) still writes into the profile folder
// while that is being removed.
const browser = spawn(chromium, [...flags, pageUrl], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
function endBrowser() {
  try {
    process.kill(-browser.pid, 'SIGKILL');
  } catch {
    // the group has ended already
  }
}
// However the check ends (a failure, an exception, Ctrl-C), no browser is left behind.
process.on('exit', endBrowser);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    endBrowser();
    process.exit(1);
  });
}
let browserLog = '';
browser.stderr.on('data', (chunk) => { browserLog += chunk; });
let browserEnded = false;
browser.on('exit', () => { browserEnded = true; });

// Chromium and its helpers are ended, and the browser waited for, before its profile folder goes.
async function cleanUp() {
  const exited = browserEnded ? Promise.resolve() : new Promise((resolve) => browser.on('exit', resolve));
  endBrowser();
  await exited;
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitFor(what, limitMs, check) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (browserEnded) fail(`Chromium ended while waiting for ${what}:\n${browserLog}`);
    if (Date.now() > deadline) fail(`waited ${limitMs / 1000} s for ${what}`);
    await sleep(20);
  }
}

async function check() {
  const portFile = path.join(profile, 'DevToolsActivePort');
  const debugPort = await waitFor('DevTools port', kStartLimitMs, () =>
    fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').split('\n')[0]);
  const targets = await waitFor('page target', kStartLimitMs, async () => {
    const list = await (await fetch(`http://127.0.0.1:${debugPort}/json/list`)).json();
    const page = list.find((t) => t.type === 'page' && t.url.startsWith(`http://127.0.0.1:${pagePort}/`));
    return page ? [page] : null;
  });

  const socket = new WebSocket(targets[0].webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  let nextId = 1;
  const pending = new Map();
  socket.onmessage = (message) => {
    const reply = JSON.parse(message.data);
    if (reply.method === 'Runtime.consoleAPICalled')
      pageLog.push(reply.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    if (reply.method === 'Runtime.exceptionThrown')
      pageLog.push('exception: ' + (reply.params.exceptionDetails.exception?.description ?? reply.params.exceptionDetails.text));
    if (reply.id && pending.has(reply.id)) {
      pending.get(reply.id)(reply);
      pending.delete(reply.id);
    }
  };
  function sendRaw(method, params = {}) {
    const id = nextId++;
    socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve) => pending.set(id, resolve));
  }
  async function send(method, params = {}) {
    const reply = await sendRaw(method, params);
    if (reply.error) fail(`${method}: ${reply.error.message}`);
    return reply.result;
  }
  // While the page is still loading it may have no document to ask yet: that is a no.
  async function evaluateWhileLoading(expression) {
    const reply = await sendRaw('Runtime.evaluate', { expression, returnByValue: true });
    if (reply.error || reply.result.exceptionDetails) return false;
    return reply.result.result.value;
  }
  async function evaluate(expression) {
    const result = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) fail(`${expression}: ${result.exceptionDetails.text}`);
    return result.result.value;
  }
  async function runTo(frames) {
    await evaluate(`tsumiki.runUntil(${frames})`);
    await waitFor(`frame ${frames}`, kFrameLimitMs, () => evaluate(`tsumiki.stats.frames >= ${frames}`));
    const at = await evaluate('tsumiki.stats.frames');
    if (at !== frames) fail(`the game ran to frame ${at}, not ${frames}`);
  }
  const key = { key: '2', code: 'Digit2', windowsVirtualKeyCode: 50, nativeVirtualKeyCode: 50 };

  await send('Runtime.enable');
  await waitFor('the game to start', kStartLimitMs, () =>
    evaluateWhileLoading('!!(window.tsumiki && (tsumiki.stats.started || tsumiki.stats.ended !== null))'));
  const ended = await evaluate('tsumiki.stats.ended');
  if (ended !== null) fail(`the game ended at its start with ${ended}`);
  await runTo(30);
  await send('Input.dispatchKeyEvent', { type: 'keyDown', text: '2', ...key });
  await runTo(31);
  await send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  await runTo(120);

  const pixels = Buffer.from(await evaluate(`(() => {
    const data = tsumiki.canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
    return btoa(text);
  })()`), 'base64');
  const expected = decodePng(expectedPng);
  if (expected.width !== 640 || expected.height !== 480) fail('the expected picture is not 640 x 480');
  let differing = 0;
  for (let i = 0; i < 640 * 480; ++i) {
    for (let k = 0; k < 3; ++k) {
      if (pixels[i * 4 + k] !== expected.rgba[i * 4 + k]) {
        ++differing;
        break;
      }
    }
  }
  if (pixels.length !== 640 * 480 * 4) fail(`the canvas gave ${pixels.length} bytes`);
  if (differing) fail(`the canvas at frame 120 differs from the native runner's in ${differing} pixels`);
  console.log('page_check: a key reached the game; the canvas at frame 120 is the native frame, pixel for pixel');

  // The progress file goes to the browser's storage when the page is hidden (the call the page
  // makes then): no battle won yet.
  const kept = await evaluate(`(Module._tsumiki_save_progress(),
      localStorage.getItem('tsumiki-progress:' + location.pathname))`);
  if (kept !== '0\n') fail(`the browser keeps ${JSON.stringify(kept)} as the progress file, not "0\\n"`);
  console.log('page_check: the progress file is kept in the browser\'s storage');

  // The cost of a frame in the page: RunFrame as the page times it, drawing and presenting included.
  await evaluate('tsumiki.stats.totalMs = 0, tsumiki.stats.worstMs = 0, tsumiki.stats.from = tsumiki.stats.frames');
  await evaluate('tsumiki.release()');
  await waitFor(`${kFreeFrames} frames`, kFrameLimitMs * 2, () =>
    evaluate(`tsumiki.stats.frames - tsumiki.stats.from >= ${kFreeFrames}`));
  const cost = await evaluate('({ frames: tsumiki.stats.frames - tsumiki.stats.from, total: tsumiki.stats.totalMs, worst: tsumiki.stats.worstMs })');
  console.log(`page_check: ${cost.frames} frames in the page, ${(cost.total / cost.frames).toFixed(2)} ms a frame ` +
              `on average, ${cost.worst.toFixed(2)} ms at worst`);

  // Escape ends the game in the page as on the desktop, and its exit keeps the progress file.
  await evaluate('localStorage.removeItem("tsumiki-progress:" + location.pathname)');
  await send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27,
                                         nativeVirtualKeyCode: 27 });
  await waitFor('the game to end on Escape', kFrameLimitMs, () => evaluate('tsumiki.stats.ended !== null'));
  await send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27,
                                         nativeVirtualKeyCode: 27 });
  const end = await evaluate('[tsumiki.stats.ended, localStorage.getItem("tsumiki-progress:" + location.pathname)]');
  if (end[0] !== 0 || end[1] !== '0\n') fail(`Escape ended the game with ${end[0]}, keeping ${JSON.stringify(end[1])}`);
  console.log('page_check: Escape ended the game with 0 and its exit kept the progress file');

  // A page opened again gives the game the progress the browser kept: the game reads battles
  // 1 and 4 as won, and writes them back when asked to save.
  await evaluate('localStorage.setItem("tsumiki-progress:" + location.pathname, "2\\n1\\n4\\n")');
  await send('Page.reload');
  await waitFor('the game to start again', kStartLimitMs, () =>
    evaluateWhileLoading('!!(window.tsumiki && tsumiki.stats.started)'));
  const again = await evaluate(`(localStorage.setItem('tsumiki-progress:' + location.pathname, 'cleared'),
      Module._tsumiki_save_progress(), localStorage.getItem('tsumiki-progress:' + location.pathname))`);
  if (again !== '2\n1\n4\n') fail(`the game opened again saved ${JSON.stringify(again)}, not the kept "2\\n1\\n4\\n"`);
  console.log('page_check: the page opened again gave the game the progress the browser kept');
  socket.close();
}

let failed = false;
try {
  await check();
} catch (error) {
  if (!(error instanceof CheckFailure)) throw error;
  console.error('page_check: FAILED: ' + error.message);
  failed = true;
}
await cleanUp();
console.log(failed ? 'page_check: 0 passed, 1 failed' : 'page_check: 1 passed, 0 failed');
process.exit(failed ? 1 : 0);
