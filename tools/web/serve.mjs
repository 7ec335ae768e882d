// Serves a folder on 127.0.0.1 for the browser build: node tools/web/serve.mjs DIR [PORT]
// (port 0, the default, takes a free one). Prints the page's address once it listens.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.replay': 'text/plain; charset=utf-8', '.png': 'image/png', '.ogg': 'audio/ogg',
};

// Only files under `root`; anything else, or a folder, is not found.
function fileFor(root, url) {
  const path = decodeURIComponent(new URL(url, 'http://host').pathname);
  const file = normalize(join(root, path === '/' ? '/index.html' : path));
  if (!file.startsWith(root + '/')) return null;
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// Starts serving; resolves to the server once it listens (server.address().port).
export function serve(dir, port = 0, extra = {}) {
  const root = resolve(dir);
  const server = createServer((request, reply) => {
    const file = extra[new URL(request.url, 'http://host').pathname] ?? fileFor(root, request.url);
    if (!file) {
      reply.writeHead(404).end('not found');
      return;
    }
    reply.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                           'Cache-Control': 'no-store' });
    createReadStream(file).pipe(reply);
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir = 'build/web', port = '0'] = process.argv.slice(2);
  const server = await serve(dir, Number(port));
  console.log(`Nimbolark in a browser: http://127.0.0.1:${server.address().port}/`);
}
