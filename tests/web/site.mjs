// What the tests and the benchmark share: the site folder, the test server and Chromium's options.
import {once} from 'node:events';
import {mkdirSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

export const sourceFolder = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const siteFolder = resolve(process.env.TESSARY_SITE ?? join(sourceFolder, 'build/web/site'));
// The test server serves it before the site: each test writes its lists there under names of its own.
// Beside the site folder, so that builds side by side keep apart; emptied as a run starts, before
// the runner chooses the port its workers inherit.
export const listFolder = resolve(siteFolder, '..', 'browser-test-files');
if (process.env.TESSARY_TEST_PORT === undefined) {
    rmSync(listFolder, {recursive: true, force: true});
}
mkdirSync(listFolder, {recursive: true});
// A port free when the run starts, unless TESSARY_TEST_PORT names one; the runner's choice passes to
// its workers through the environment.
async function freePort() {
    const server = createServer().listen(0, '127.0.0.1');
    await once(server, 'listening');
    const {port: free} = server.address();
    server.close();
    await once(server, 'close');
    return free;
}
process.env.TESSARY_TEST_PORT ??= String(await freePort());
export const port = Number(process.env.TESSARY_TEST_PORT);

// Debian's Chromium on a machine without network: no sandbox as root, nothing fetched in the background.
export const chromiumArguments = [
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
];
