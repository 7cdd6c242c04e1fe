// A loopback file server that serves a site as static hosts do (compressed: gzip, or
// Brotli when the request accepts it; no special headers) through an imitated slow
// mobile link: every response waits a round trip (two on a new connection, for its
// handshake), then all of them share one paced stream of bytes. Chromium's own network
// emulation does not slow loopback, so the pacing is done here. For the benchmarks.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.css': 'text/css', '.png': 'image/png', '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
};

/// The bytes a host sends for file (a Buffer) under encoding ('br', 'gzip' or
/// 'identity'). Kept per file, so a run pays no compression time.
const packed = new Map();
function encode(file, body, encoding) {
  const key = `${encoding}:${file}`;
  if (!packed.has(key)) {
    if (encoding === 'br') {
      packed.set(key, zlib.brotliCompressSync(body, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 5}}));
    } else if (encoding === 'gzip') {
      packed.set(key, zlib.gzipSync(body, {level: 6}));
    } else {
      packed.set(key, body);
    }
  }
  return packed.get(key);
}

function chooseEncoding(request) {
  const accepted = String(request.headers['accept-encoding'] || '');
  if (/\bbr\b/.test(accepted)) return 'br';
  if (/\bgzip\b/.test(accepted)) return 'gzip';
  return 'identity';
}

/// Serves folder on 127.0.0.1; resolves to {url, close(), log, rate, roundTrip}.
/// options: bitsPerSecond (shared by all responses; Infinity: unpaced), roundTripMs.
/// log lists every response as {file, bytes, encoding, asked, done} (ms, performance.now()).
function serveSlow(folder, options = {}) {
  const root = path.resolve(folder);
  const bytesPerMs = (options.bitsPerSecond ?? 1.6e6) / 8 / 1000;
  const roundTrip = options.roundTripMs ?? 150;
  const log = [];
  const sending = []; // {response, body, offset, entry}
  const segment = 1460;
  let credit = 0;
  let last = performance.now();

  // Round robin, one segment at a time, as a shared bottleneck does.
  const pacer = setInterval(() => {
    const now = performance.now();
    credit = Math.min(credit + (now - last) * bytesPerMs, 64 * segment);
    last = now;
    while (credit >= 1 && sending.length > 0) {
      const item = sending.shift();
      const count = Math.min(segment, item.body.length - item.offset, Math.floor(credit));
      if (count <= 0) { sending.unshift(item); break; }
      item.response.write(item.body.subarray(item.offset, item.offset + count));
      item.offset += count;
      credit -= count;
      if (item.offset < item.body.length) {
        sending.push(item);
      } else {
        item.response.end();
        item.entry.done = performance.now();
      }
    }
  }, 2);

  const server = http.createServer((request, response) => {
    const asked = performance.now();
    const socket = request.socket;
    const delay = roundTrip * (socket.tindlebaySeen ? 1 : 2);
    socket.tindlebaySeen = true;
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    fs.readFile(file, (error, raw) => {
      setTimeout(() => {
        if (error) { response.writeHead(404).end(); return; }
        const encoding = chooseEncoding(request);
        const body = encode(file, raw, encoding);
        const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
          'Content-Length': body.length, 'Vary': 'Accept-Encoding'};
        if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
        response.writeHead(200, headers);
        const entry = {file: path.relative(root, file), bytes: body.length, encoding, asked, done: undefined};
        log.push(entry);
        if (!Number.isFinite(bytesPerMs) || body.length === 0) {
          response.end(body);
          entry.done = performance.now();
        } else {
          sending.push({response, body, offset: 0, entry});
        }
      }, Math.max(0, delay - (performance.now() - asked)));
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    log,
    bytesPerMs,
    roundTrip,
    /// The compressed size of a file of the site under encoding, as this server sends it.
    packedSize: (file, encoding) => encode(path.join(root, file), fs.readFileSync(path.join(root, file)), encoding).length,
    close: () => new Promise((done) => {
      clearInterval(pacer);
      server.closeAllConnections();
      server.close(done);
    }),
  })));
}

module.exports = {serveSlow};
