// The page's tests in Debian's Chromium, on the site folder served on this machine. The lists a test
// writes go into a folder of its own, served before the site, so the site itself is never changed.
import {resolve} from 'node:path';

import {defineConfig} from '@playwright/test';

import {chromiumArguments, listFolder, port, siteFolder, sourceFolder} from './site.mjs';

export default defineConfig({
    testDir: '.',
    testMatch: '*.test.mjs',
    // Beside the site, in the build folder: traces and screenshots of failed tests.
    outputDir: resolve(siteFolder, '../test-results'),
    fullyParallel: true,
    workers: 2,
    reporter: [['list']],
    timeout: 60_000,
    use: {
        baseURL: `http://127.0.0.1:${port}/`,
        viewport: {width: 800, height: 600},
        deviceScaleFactor: 1,
        launchOptions: {executablePath: '/usr/bin/chromium', args: chromiumArguments},
    },
    webServer: {
        command: `node web/serve.mjs ${port} ${listFolder} ${siteFolder}`,
        cwd: sourceFolder,
        url: `http://127.0.0.1:${port}/index.html`,
        reuseExistingServer: false,
    },
});
