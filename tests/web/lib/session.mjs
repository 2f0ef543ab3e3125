// The web page in a real browser, for the tests and the benchmark: dist/web served on
// 127.0.0.1 by Python's static server, Debian's Chromium headless through playwright-core
// (with a profile folder of its own, so that a restart keeps the page's storage), the game
// started through the page's cover as a player does, and its pictures read from screenshots.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';
import { boardBlue, dialogKind, dialogRect, findBoard, gridCells } from './picture.mjs';

export const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const DIST = resolve(process.env.BRIKKON_WEB_DIST || join(REPO, 'dist/web'));
export const CHROMIUM = process.env.BRIKKON_CHROMIUM || '/usr/bin/chromium';
// The game window's size on the desktop: the page's viewport, so that the layout is the same;
// on a screen of the desktop tests' size.
export const VIEWPORT = { width: 536, height: 348 };
export const SCREEN = { width: 1024, height: 768 };

const started = Date.now();
export function note(text) {
  console.log(`-- [${((Date.now() - started) / 1000).toFixed(1)}s] ${text}`);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// waitFor(fn, seconds, what): fn's first truthy result, polled; fails with what and the last result.
export async function waitFor(fn, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await sleep(50);
  }
  throw new Error(`${what} within ${seconds} s (last seen: ${JSON.stringify(last)})`);
}

// serve(dir) → { url, close }: Python's static server on a free port of 127.0.0.1.
export async function serve(dir = DIST) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  const port = await new Promise((res, rej) => {
    const timer = setTimeout(() => rej(new Error(`the web server did not start: ${out}`)), 10000);
    const look = (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        res(Number(m[1]));
      }
    };
    server.stdout.on('data', look);
    server.stderr.on('data', look);
    server.on('exit', (code) => rej(new Error(`the web server ended with code ${code}: ${out}`)));
  });
  server.stderr.removeAllListeners('data');
  server.stdout.removeAllListeners('data');
  server.stdout.resume();
  server.stderr.resume();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((res) => (server.exitCode !== null ? res() : (server.on('exit', res), server.kill()))),
  };
}

export function tempProfile() {
  return mkdtempSync(join(tmpdir(), 'brikkon-web-'));
}

// Chromium without the network chatter this closed machine refuses, and with sound that
// starts only after a gesture, as players' browsers have it.
export const BROWSER_ARGS = [
  '--autoplay-policy=user-gesture-required',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-quic',
  '--no-first-run',
  '--disable-sync',
];

// launch(profileDir, { initScripts }) → the browser with its persistent profile. Each init
// script runs in every page before the page's own.
export async function launch(profileDir, { initScripts = [], viewport = VIEWPORT, args = [] } = {}) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM,
    headless: true,
    viewport,
    screen: SCREEN,
    args: [...BROWSER_ARGS, ...args],
  });
  for (const script of initScripts) await context.addInitScript(script);
  return context;
}

// Pictures kept for a look after a run: BRIKKON_WEB_SHOTS=DIR, in a folder for each run of a
// test file (its name and the process).
const SHOTS = process.env.BRIKKON_WEB_SHOTS && join(process.env.BRIKKON_WEB_SHOTS, `${basename(process.argv[1] ?? 'run', '.mjs')}-${process.pid}`);
let shotCount = 0;

// shot(page, name) → the page as shown ({ width, height, data }: RGBA).
export async function shot(page, name = 'shot') {
  const png = await page.screenshot({ animations: 'allow', caret: 'initial' });
  if (SHOTS) {
    mkdirSync(SHOTS, { recursive: true });
    writeFileSync(join(SHOTS, `${String(++shotCount).padStart(3, '0')}-${name}.png`), png);
  }
  return decodePng(png);
}

// The page of a running game, with what it printed kept for the failure message.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.log = [];
    this.boxes = [];
    page.on('console', (m) => this.log.push(`console.${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => this.log.push(`page error: ${e.message}`));
    // A box the page shows through the browser (alert, confirm): counted, then closed.
    page.on('dialog', (d) => {
      this.boxes.push(d.message());
      this.log.push(`browser box: ${d.message()}`);
      d.accept().catch(() => {});
    });
  }

  // Opens the page, clicks its cover as the player's first gesture and waits for the first
  // frame with the board; sets this.board and this.firstFrame.
  async open(url, { seconds = 60 } = {}) {
    this.openedAt = Date.now();
    await this.page.goto(url, { waitUntil: 'load' });
    this.loadedAt = Date.now();
    await this.startGesture();
    this.firstFrame = await waitFor(
      async () => {
        const img = await shot(this.page, 'wait-first-frame');
        const board = findBoard(img);
        return board && boardBlue(img, board) >= 0.5 ? img : null;
      },
      seconds,
      'no frame showed the board',
    );
    this.firstFrameAt = Date.now();
    this.board = findBoard(this.firstFrame);
    return this.firstFrame;
  }

  // The player's first click, once the page's cover asks for it, on the middle of the page (the
  // cover covers it all).
  async startGesture() {
    await this.page.getByText(/click or press a key to play/i).waitFor({ state: 'visible', timeout: 60000 });
    this.askedAt = Date.now();
    const vp = this.page.viewportSize();
    this.clickedAt = Date.now();
    await this.page.mouse.click(Math.floor(vp.width / 2), Math.floor(vp.height / 2));
  }

  shot(name) {
    return shot(this.page, name);
  }

  // A click at the canvas's pixel (x, y): the canvas fills the page at one device pixel a pixel.
  click(x, y) {
    return this.page.mouse.click(x, y);
  }

  // A menu button (0 NEW GAME, 1 FULL SCREEN, 2 HIGH SCORES, 3 SOUND, 4 the fifth, closing)
  // clicked in its middle, for the board b.
  clickButton(index, b = this.board) {
    return this.click(3 * b.C, (2 * index + 1) * b.C + Math.floor(b.C / 2));
  }

  async press(...keys) {
    for (const k of keys) await this.page.keyboard.press(k, { delay: 20 });
  }

  // Holds a key as a player does, with the keyboard's repeat, until done() is true.
  async holdKey(key, done, seconds, what) {
    const end = Date.now() + seconds * 1000;
    try {
      while (Date.now() < end) {
        await this.page.keyboard.down(key);
        const result = await done();
        if (result) return result;
        await sleep(30);
      }
    } finally {
      await this.page.keyboard.up(key);
    }
    throw new Error(`${what} within ${seconds} s of holding ${key}`);
  }

  // Where one of the program's dialogs is shown over the game, or null.
  async dialogShown(img) {
    return dialogRect(img ?? (await this.shot('dialog')));
  }

  // Where the name prompt is shown, or null.
  async promptShown() {
    const img = await this.shot('prompt');
    const rect = dialogRect(img);
    return rect && dialogKind(img, rect) === 'prompt' ? rect : null;
  }

  // 'prompt', 'box' or null: the dialog shown (see dialogKind), or none.
  async dialogKind() {
    const img = await this.shot('dialog');
    const rect = dialogRect(img);
    return rect && dialogKind(img, rect);
  }

  async waitDialogGone(seconds, what) {
    return waitFor(async () => !(await this.dialogShown()), seconds, `the ${what} is still shown`);
  }

  // What the page said, for a failure's message.
  output() {
    return this.log.slice(-40).join('\n');
  }
}

// Returns right after a clock tick has moved the falling block of the game (a GamePage): the
// squares then shown.
export async function waitTick(game) {
  const before = gridCells(await game.shot('tick'), game.board);
  return waitFor(
    async () => {
      const cells = gridCells(await game.shot('tick'), game.board);
      return cells !== before ? cells : null;
    },
    5,
    'the falling block did not move',
  );
}

export async function newGamePage(context) {
  const page = context.pages()[0] ?? (await context.newPage());
  return new GamePage(page);
}

// Every text the page keeps in its storage: localStorage's items and IndexedDB's values (a
// file's bytes as UTF-8, or UTF-16LE after its byte-order mark), as [{ where, key, text }].
export async function storageDump(page) {
  return page.evaluate(async () => {
    const out = [];
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      out.push({ where: 'localStorage', key, text: localStorage.getItem(key) });
    }
    const asText = (v) => {
      if (typeof v === 'string') return v;
      let bytes = v && (v.contents ?? v.data ?? v);
      if (bytes instanceof ArrayBuffer) bytes = new Uint8Array(bytes);
      if (!(bytes instanceof Uint8Array) && !(bytes instanceof Int8Array)) return null;
      const u8 = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      if (u8[0] === 0xff && u8[1] === 0xfe) return new TextDecoder('utf-16le').decode(u8.subarray(2));
      return new TextDecoder().decode(u8);
    };
    const request = (r) => new Promise((res, rej) => ((r.onsuccess = () => res(r.result)), (r.onerror = () => rej(r.error))));
    for (const { name } of indexedDB.databases ? await indexedDB.databases() : []) {
      const db = await request(indexedDB.open(name));
      for (const storeName of db.objectStoreNames) {
        const store = db.transaction(storeName).objectStore(storeName);
        const [keys, values] = [await request(store.getAllKeys()), await request(store.getAll())];
        keys.forEach((k, i) => {
          const text = asText(values[i]);
          if (text !== null) out.push({ where: `indexedDB ${name}/${storeName}`, key: String(k), text });
        });
      }
      db.close();
    }
    return out;
  });
}

export const STORE_KEY = 'HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon';

// The settings document the page keeps (the registry-export text of the desktop's file),
// with LF line ends; empty when there is none.
export function storeText(dump) {
  const doc = dump.find((e) => e.text.includes(`[${STORE_KEY}`));
  return doc ? doc.text.replace(/^\uFEFF/, '').replace(/\r/g, '') : '';
}

// storeValue(dump, section, name): the stored string, unescaped; undefined when absent. Read
// from the settings document, or from an item named after the key, section and value.
export function storeValue(dump, section, name) {
  const text = storeText(dump);
  if (text) {
    let inSection = false;
    for (const line of text.split('\n')) {
      if (line.startsWith('[')) {
        inSection = line === `[${STORE_KEY}\\${section}]`;
      } else if (inSection && line.startsWith(`"${name}"="`)) {
        return line.slice(name.length + 4, line.endsWith('"') ? -1 : undefined).replace(/\\(.)/g, '$1');
      }
    }
    return undefined;
  }
  const item = dump.find((e) => e.key.endsWith(`${section}\\${name}`) || e.key.endsWith(`${section}/${name}`));
  return item?.text;
}

export function removeProfile(dir) {
  rmSync(dir, { recursive: true, force: true });
}
