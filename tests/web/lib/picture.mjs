// Reading what the page shows, as the desktop end-to-end tests read their screenshots: the
// well's squares, the score's digits, the GAME OVER banner, the menu's buttons and the program's
// dialogs.
import { readFileSync } from 'node:fs';

export const BLUE = [0, 0, 255]; // an empty square of the well
export const BANNER = [255, 64, 255]; // the GAME OVER banner's face
export const BLACK = [0, 0, 0];
export const FACE = [192, 192, 192]; // the face of the program's dialogs (and of its buttons)

export function pixel(img, x, y) {
  const i = (y * img.width + x) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}

function same(img, i, rgb) {
  return img.data[i] === rgb[0] && img.data[i + 1] === rgb[1] && img.data[i + 2] === rgb[2];
}

// The share (0 to 1) of the rectangle's pixels that have exactly that colour.
export function colourShare(img, x, y, w, h, rgb) {
  let n = 0;
  for (let yy = y; yy < y + h; yy++) {
    for (let xx = x; xx < x + w; xx++) if (same(img, (yy * img.width + xx) * 4, rgb)) n++;
  }
  return w * h > 0 ? n / (w * h) : 0;
}

export function countColour(img, rgb) {
  return colourShare(img, 0, 0, img.width, img.height, rgb) * img.width * img.height;
}

// The game's layout for a drawing surface of that size: C, the edge of a square; BL and BT,
// the board's top-left corner.
export function layout(width, height) {
  const C = Math.min(Math.floor((height - 10) / 20), Math.floor((width - 10) / 22));
  return { C, BT: Math.floor((height - 20 * C) / 2), BL: Math.floor((width - 10 * C) / 2) };
}

// The board where the picture shows it: the bounding box of its pure blue, ten squares across
// and twenty down (an empty well, or one with a block in the middle of its top rows). Null when
// no such box is shown.
export function findBoard(img) {
  let x0 = img.width;
  let y0 = img.height;
  let x1 = -1;
  let y1 = -1;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      if (!same(img, (y * img.width + x) * 4, BLUE)) continue;
      x0 = Math.min(x0, x);
      x1 = Math.max(x1, x);
      y0 = Math.min(y0, y);
      y1 = Math.max(y1, y);
    }
  }
  if (x1 < 0) return null;
  // A picture stretched by a fraction may make the board's edges a pixel or two off its squares.
  const w = x1 - x0 + 1;
  const C = Math.round(w / 10);
  if (C < 4 || Math.abs(y1 - y0 + 1 - 2 * w) > Math.max(2, w / 50)) return null;
  return { C, BL: x0, BT: y0 };
}

export function boardBlue(img, b) {
  return colourShare(img, b.BL, b.BT, 10 * b.C, 20 * b.C, BLUE);
}

// The board as 20 strings of 10 characters: '.' for an empty square, '#' for one that holds something.
export function boardGrid(img, b) {
  const rows = [];
  for (let y = 0; y < 20; y++) {
    let row = '';
    for (let x = 0; x < 10; x++) row += colourShare(img, b.BL + x * b.C, b.BT + y * b.C, b.C, b.C, BLUE) === 1 ? '.' : '#';
    rows.push(row);
  }
  return rows;
}

// The occupied squares as sorted "x,y" words (column, row), joined by spaces.
export function gridCells(img, b) {
  const cells = [];
  boardGrid(img, b).forEach((row, y) => [...row].forEach((c, x) => c === '#' && cells.push([x, y])));
  return cellsText(cells);
}

function cellsText(cells) {
  return cells
    .map(([x, y]) => `${x},${y}`)
    .sort()
    .join(' ');
}

function parseCells(text) {
  return text ? text.split(' ').map((w) => w.split(',').map(Number)) : [];
}

export function movedCells(text, dx, dy) {
  return cellsText(parseCells(text).map(([x, y]) => [x + dx, y + dy]));
}

// Turned a quarter counter-clockwise about (px, py), as the game turns a block (rows count down).
export function turnedCells(text, px, py) {
  return cellsText(parseCells(text).map(([x, y]) => [px + (y - py), py - (x - px)]));
}

// AFTER is BEFORE moved dx columns, and perhaps a few rows down (clock ticks in between).
export function isMoveOf(before, after, dx) {
  return [0, 1, 2, 3].some((dy) => movedCells(before, dx, dy) === after);
}

// AFTER is BEFORE turned about one of its squares, and perhaps a few rows down.
export function isTurnOf(before, after) {
  return parseCells(before).some(([px, py]) => isMoveOf(turnedCells(before, px, py), after, 0));
}

export function cellRows(text) {
  return parseCells(text).map(([, y]) => y);
}

// For each board row, the share of its pixels in the banner's face colour (about a third
// where the banner lies); the top row it covers, or null.
export function bannerRows(img, b) {
  return Array.from({ length: 20 }, (_, r) => colourShare(img, b.BL, b.BT + r * b.C, 10 * b.C, b.C, BANNER));
}
export function bannerTop(img, b) {
  const top = bannerRows(img, b).findIndex((s) => s >= 0.2);
  return top < 0 ? null : top;
}

// True when the score box's column (board column 14 or 15) holds a digit: anything not black.
export function scoreDigit(img, b, column) {
  return colourShare(img, b.BL + column * b.C, b.BT + 10 * b.C, b.C, Math.floor((17 * b.C) / 12), BLACK) !== 1;
}

// True when the table's row (0 to 9) in the high-score view shows red text.
export function tableRowRed(img, b, row) {
  let red = 0;
  for (let y = b.BT + row * b.C; y < b.BT + (row + 1) * b.C; y++) {
    for (let x = b.BL; x < b.BL + 10 * b.C; x++) {
      const [r, g, bl] = pixel(img, x, y);
      if (r > 127 && g < 77 && bl < 77) red++;
    }
  }
  return red / (10 * b.C * b.C) > 0.02;
}

// The pixels of one rectangle, for comparing two pictures of the same thing.
export function crop(img, x, y, w, h) {
  const out = Buffer.alloc(w * h * 4);
  for (let yy = 0; yy < h; yy++) img.data.copy(out, yy * w * 4, ((y + yy) * img.width + x) * 4, ((y + yy) * img.width + x + w) * 4);
  return out;
}

// The program's dialog (the name prompt, an error box) where the picture shows one: rows that
// hold a run of at least 100 pixels of the dialogs' face colour, 20 rows or more; their bounding
// box, or null. Nothing else the game draws has such runs: its buttons are narrower, and its
// squares are framed.
export function dialogRect(img) {
  let rows = 0;
  let x0 = img.width;
  let x1 = -1;
  let y0 = -1;
  let y1 = -1;
  for (let y = 0; y < img.height; y++) {
    let run = 0;
    for (let x = 0; x < img.width; x++) {
      run = same(img, (y * img.width + x) * 4, FACE) ? run + 1 : 0;
      if (run === 100) {
        rows++;
        if (y0 < 0) y0 = y;
        y1 = y;
        x0 = Math.min(x0, x - 99);
        x1 = Math.max(x1, x);
      }
    }
  }
  return rows >= 20 ? { x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1 } : null;
}

// What the dialog at rect is: 'prompt' when it holds an edit field (a white run of 100 pixels
// or more), 'box' otherwise (an error box: its text and OK only).
export function dialogKind(img, rect) {
  for (let y = rect.y; y < rect.y + rect.h; y++) {
    let run = 0;
    for (let x = rect.x; x < rect.x + rect.w; x++) {
      run = same(img, (y * img.width + x) * 4, [255, 255, 255]) ? run + 1 : 0;
      if (run >= 100) return 'prompt';
    }
  }
  return 'box';
}

// A 24-bit uncompressed BMP picture, as the game ships its pictures.
export function readBmp(buffer) {
  const offset = buffer.readUInt32LE(10);
  const width = buffer.readInt32LE(18);
  const rawHeight = buffer.readInt32LE(22);
  const height = Math.abs(rawHeight);
  if (buffer.readUInt16LE(28) !== 24 || buffer.readUInt32LE(30) !== 0) throw new Error('only 24-bit uncompressed BMP pictures are read here');
  const stride = Math.ceil((width * 3) / 4) * 4;
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    const row = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      data[i] = buffer[row + x * 3 + 2];
      data[i + 1] = buffer[row + x * 3 + 1];
      data[i + 2] = buffer[row + x * 3];
      data[i + 3] = 255;
    }
  }
  return { width, height, data };
}

// The mean difference (0 to 255) between the rectangle of img and the picture stretched over it
// (nearest pixel): small where the game drew that picture there, whatever its way of stretching.
export function differenceFrom(img, x, y, w, h, picture) {
  let sum = 0;
  for (let yy = 0; yy < h; yy++) {
    const py = Math.min(picture.height - 1, Math.floor(((yy + 0.5) * picture.height) / h));
    for (let xx = 0; xx < w; xx++) {
      const px = Math.min(picture.width - 1, Math.floor(((xx + 0.5) * picture.width) / w));
      const i = ((y + yy) * img.width + x + xx) * 4;
      const j = (py * picture.width + px) * 4;
      sum += Math.abs(img.data[i] - picture.data[j]) + Math.abs(img.data[i + 1] - picture.data[j + 1]) + Math.abs(img.data[i + 2] - picture.data[j + 2]);
    }
  }
  return sum / (3 * w * h);
}

// The menu's button pictures the game ships, by name.
const PICTURES = new URL('../../../assets/pictures/', import.meta.url);
export const BUTTON_PICTURES = Object.fromEntries(
  [
    ['NewGame', '19_imgNewGame.bmp'],
    ['FullScreenOff', '20_imgFullScreenOff.bmp'],
    ['Exit', '21_imgExit.bmp'],
    ['FullScreenOn', '22_imgFullScreenOn.bmp'],
    ['HighScoresOff', '23_imgHighScoresOff.bmp'],
    ['HighScoresOn', '24_imgHighScoresOn.bmp'],
    ['SoundOff', '25_imgSoundOff.bmp'],
    ['SoundOn', '26_imgSoundOn.bmp'],
  ].map(([name, file]) => [name, readBmp(readFileSync(new URL(file, PICTURES)))]),
);

// Which of the button pictures the menu button (0 to 4, top to bottom) shows: the nearest. The
// page's drawing has squares of b.C pixels and starts at (b.ox, b.oy) (0, 0 unless given: a
// smaller page shown stretched and centred starts further in).
export function buttonShown(img, b, index) {
  const [ox, oy] = [b.ox ?? 0, b.oy ?? 0];
  const [x, y, w, h] = [ox + b.C, oy + (2 * index + 1) * b.C, 5 * b.C, b.C].map(Math.round);
  let best = null;
  for (const [name, picture] of Object.entries(BUTTON_PICTURES)) {
    const d = differenceFrom(img, x, y, w, h, picture);
    if (!best || d < best.d) best = { name, d };
  }
  return best.name;
}
