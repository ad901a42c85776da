// What the tests and the benchmark share: the site folder, the test server and Chromium's options.
import {mkdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

export const sourceFolder = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const siteFolder = resolve(process.env.TESSARY_SITE ?? join(sourceFolder, 'build/web/site'));
export const port = Number(process.env.TESSARY_TEST_PORT ?? 8731);
// The test server serves it before the site: each test writes its lists there under names of its own.
export const listFolder = join(tmpdir(), `tessary-web-lists-${port}`);
mkdirSync(listFolder, {recursive: true});

// Debian's Chromium on a machine without network: no sandbox as root, nothing fetched in the background.
export const chromiumArguments = [
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
];
