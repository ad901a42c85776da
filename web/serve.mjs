// Serves folders of static files on this machine alone (127.0.0.1), as any web server would serve
// the site: for scripts/play-web, the browser tests and the benchmark. Text and wasm go gzipped to
// a browser that accepts it. A file is looked for in each folder in turn.
// Usage: node web/serve.mjs PORT FOLDER...   (PORT 0: any free port). Prints the address when ready.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, sep} from 'node:path';
import {gzipSync} from 'node:zlib';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain',
    '.wav': 'audio/wav',
    '.ttf': 'font/ttf',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};
const kCompressed = new Set(['.html', '.css', '.js', '.wasm', '.txt', '.svg', '.webmanifest']);

const [port, ...folders] = process.argv.slice(2);
if (port === undefined || folders.length === 0) {
    console.error('usage: node web/serve.mjs PORT FOLDER...');
    process.exit(2);
}

// Gzipped bodies by file, kept while the file is unchanged, as a web server keeps them.
const gzipped = new Map();

async function find(path) {
    for (const folder of folders) {
        const file = join(folder, path);
        try {
            const {mtimeMs} = await stat(file);
            return {file, mtimeMs, body: await readFile(file)};
        } catch {
            // not in this folder
        }
    }
    return null;
}

function gzip({file, mtimeMs, body}) {
    const kept = gzipped.get(file);
    if (kept?.mtimeMs === mtimeMs) {
        return kept.body;
    }
    const packed = gzipSync(body, {level: 9});
    gzipped.set(file, {mtimeMs, body: packed});
    return packed;
}

const server = createServer(async (request, response) => {
    let path;
    try {
        path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    } catch {
        path = null;
    }
    if (path?.endsWith(sep)) {
        path += 'index.html';
    }
    const found = path === null || path.split(sep).includes('..') ? null : await find(path);
    if (found === null) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
        return;
    }
    const type = extname(path).toLowerCase();
    const headers = {'Content-Type': kTypes[type] ?? 'application/octet-stream', 'Cache-Control': 'no-cache'};
    const compress = kCompressed.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
    if (compress) {
        headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers).end(compress ? gzip(found) : found.body);
});

server.listen(Number(port), '127.0.0.1', () => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
});
