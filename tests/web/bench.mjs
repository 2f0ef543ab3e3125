// The web page's figures, measured side by side in one run (scripts/web/bench-web.sh):
// - the first load from the local server (a fresh profile, nothing cached) to the first frame
//   with the board, the cover clicked as soon as the page has loaded;
// - the page's first transfer: every file fetched before that first frame, gzipped (level 9,
//   as a static host serving gzip would send it) and summed; at most 1.5 MB;
// - idle play with sound off (the SOUND button clicked after the first frame, nothing pressed
//   after): the CPU of the browser's renderer processes (found by --type=renderer in their
//   command lines, descendants of this browser; utime + stime from /proc/PID/stat) over
//   BENCH_SECONDS (default 20), against a blank page (about:blank) in the same browser, measured
//   first, before the game's page is opened; BENCH_ROUNDS times (default 3), each in a fresh
//   browser with a fresh profile; medians. Aims: at most 1.0 % of a core, and at most twice the
//   blank page's.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { DIST, launch, newGamePage, removeProfile, serve, sleep, tempProfile, waitFor } from './lib/session.mjs';
import { buttonShown } from './lib/picture.mjs';

const SECONDS = Number(process.env.BENCH_SECONDS || 20);
const ROUNDS = Number(process.env.BENCH_ROUNDS || 3);
const TICKS = 100; // clock ticks a second in /proc (USER_HZ on Linux)

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];

function stat(pid) {
  try {
    const s = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = s.slice(s.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

// The command line as one string: Chromium's child processes rewrite theirs into one word.
function cmdline(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').join(' ');
  } catch {
    return '';
  }
}

// The browser of that profile: the chromium process started with its folder and no --type.
function browserPid(profile) {
  for (const p of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    const args = ` ${cmdline(p)} `;
    if (args.includes(` --user-data-dir=${profile} `) && !args.includes(' --type=')) return Number(p);
  }
  throw new Error(`no browser process with the profile ${profile}`);
}

// CPU ticks of the browser's processes by pid, with whether each is a renderer.
function processTicks(browser) {
  const all = new Map();
  for (const p of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    const pid = Number(p);
    let at = pid;
    let s = stat(at);
    const own = s;
    while (s && at !== browser && at > 1) {
      at = s.ppid;
      s = stat(at);
    }
    if (at === browser && own) all.set(pid, { ticks: own.ticks, renderer: cmdline(pid).includes(' --type=renderer ') });
  }
  return all;
}

// The share of a core used over the window by the browser's renderers, and by all its processes.
async function cpuOver(browser, seconds) {
  const before = processTicks(browser);
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = processTicks(browser);
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  let renderer = 0;
  let total = 0;
  for (const [pid, a] of after) {
    const used = a.ticks - (before.get(pid)?.ticks ?? 0);
    total += used;
    if (a.renderer) renderer += used;
  }
  return { renderer: (100 * renderer) / TICKS / wall, total: (100 * total) / TICKS / wall };
}

async function firstLoad(server) {
  const profile = tempProfile();
  const context = await launch(profile);
  try {
    const game = await newGamePage(context);
    const fetched = [];
    game.page.on('request', (r) => fetched.push(new URL(r.url())));
    const t0 = Date.now();
    await game.open(server.url);
    const loadedToFrame = { total: game.firstFrameAt - t0, asked: game.askedAt - t0, frame: game.firstFrameAt - game.askedAt };
    const files = [...new Set(fetched.filter((u) => u.origin === new URL(server.url).origin).map((u) => u.pathname))];
    const sizes = files.map((path) => {
      const body = readFileSync(join(DIST, path.endsWith('/') ? `${path}index.html` : decodeURIComponent(path)));
      return { path, raw: body.length, gzip: gzipSync(body, { level: 9 }).length };
    });
    return { ms: loadedToFrame, sizes, log: game.output() };
  } finally {
    await context.close();
    removeProfile(profile);
  }
}

async function idleRound(server) {
  const profile = tempProfile();
  const context = await launch(profile);
  try {
    const browser = browserPid(profile);
    // The blank page first: the browser opens on one. Measured after the game's page instead, it
    // carried that page's teardown in its renderer (0.3 to 0.5 % of a core over 20 s, against
    // 0.05 to 0.15 % over 60 s).
    await sleep(2000);
    const blankCpu = await cpuOver(browser, SECONDS);
    const game = await newGamePage(context);
    await game.open(server.url);
    await game.clickButton(3); // SOUND: off
    await waitFor(async () => buttonShown(await game.shot('sound-off'), game.board, 3) === 'SoundOff', 5, 'SOUND did not go off');
    await sleep(2000);
    const gameCpu = await cpuOver(browser, SECONDS);
    return { game: gameCpu, blank: blankCpu };
  } finally {
    await context.close();
    removeProfile(profile);
  }
}

const row = (figure, measured, aim = '', verdict = '') =>
  console.log(`| ${figure.padEnd(60)} | ${String(measured).padStart(18)} | ${aim.padEnd(10)} | ${verdict.padEnd(6)} |`);
const verdict = (ok) => (ok ? 'met' : 'MISSED');

const server = await serve();
try {
  const load = await firstLoad(server);
  const rounds = [];
  for (let i = 0; i < ROUNDS; i++) {
    const r = await idleRound(server);
    console.log(`round ${i + 1}: renderer ${r.game.renderer.toFixed(2)} % with the game, ${r.blank.renderer.toFixed(2)} % blank; all the browser's processes ${r.game.total.toFixed(2)} % / ${r.blank.total.toFixed(2)} %`);
    rounds.push(r);
  }
  const gzip = load.sizes.reduce((n, f) => n + f.gzip, 0);
  const raw = load.sizes.reduce((n, f) => n + f.raw, 0);
  const game = median(rounds.map((r) => r.game.renderer));
  const blank = median(rounds.map((r) => r.blank.renderer));
  // A blank page may use less than one clock tick over the window: it counts as one tick.
  const floor = (100 / TICKS / SECONDS);
  const ratio = game / Math.max(blank, floor);
  console.log();
  console.log(`Brikkon web page, ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC; Chromium headless; load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  console.log('first transfer:');
  for (const f of load.sizes) console.log(`  ${f.path.padEnd(40)} ${String(f.raw).padStart(10)} bytes, gzipped ${String(f.gzip).padStart(9)}`);
  console.log();
  row('first load to the first frame, ms (local server, cover clicked)', load.ms.total);
  row(`  the cover asking for the click / the click to the frame, ms`, `${load.ms.asked} / ${load.ms.frame}`);
  row('first transfer, gzipped, MB (raw ' + (raw / 1e6).toFixed(2) + ' MB)', (gzip / 1e6).toFixed(3), '<= 1.5', verdict(gzip <= 1.5e6));
  row(`idle play, sound off: renderer CPU, % of a core (median of ${ROUNDS})`, game.toFixed(2), '<= 1.0', verdict(game <= 1.0));
  row('  a blank page: renderer CPU, % of a core (median)', blank.toFixed(2));
  row(`  game / blank page${blank < floor ? ` (blank taken as ${floor.toFixed(2)} %, one tick)` : ''}`, ratio.toFixed(2), '<= 2', verdict(ratio <= 2));
} finally {
  await server.close();
}
