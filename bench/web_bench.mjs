// The web page in headless Chromium, side by side with a bare page: the same window, its record box
// and 67 buttons with the same texts, places, colours and fonts, as plain HTML and the same
// stylesheet, with no module, no list and no sound, and a script of a few lines so that its clicks
// change about as much as the game's do. Each load is in a fresh browser context, so nothing comes
// from a cache: a first visit; and a repeat visit, made after a first visit in the same context and
// served by the page's service worker. Prints the bytes transferred, the time from navigation to
// the board dealt and painted, and the time from a click to its repaint, as medians; and, for the
// game, when each step of its load ended (tessary.js marks them): its script started, the core
// instantiated, the window built, the list fed, the board dealt, and the board painted.
// Usage: node bench/web_bench.mjs SITE_FOLDER [RUNS]   (scripts/bench builds the site and runs it)
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from '@playwright/test';

const sourceFolder = resolve(fileURLToPath(new URL('..', import.meta.url)));
const siteFolder = resolve(process.argv[2] ?? join(sourceFolder, 'build/web/site'));
const runs = Math.max(1, Number(process.argv[3] ?? 15));
const arguments_ = [
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
];
// The name a correct first click picks, on either page.
const firstName = readFileSync(join(siteFolder, 'data.txt'), 'utf8').split(/\r?\n/)[0];
// What the page itself costs; the list, the sounds and the font are content.
const kCounted = /\.(html|css|js|wasm)$/;

// The bare page's script: an item click empties its button into the record, a reset fills them again.
const kBareScript = `
const record = document.getElementById('Text1');
const items = [...document.querySelectorAll('.item')];
let round = 0;
items.forEach(button => button.addEventListener('click', () => {
    record.value += button.textContent + ', ';
    button.textContent = '';
    button.disabled = true;
}));
document.getElementById('Command2').addEventListener('click', () => {
    ++round;
    record.value = '';
    items.forEach((button, i) => { button.disabled = false; button.textContent = 'Name' + ((i * 7 + round) % 66 + 1); });
});`;

async function startServer(folders) {
    const server = spawn(process.execPath, [join(sourceFolder, 'web/serve.mjs'), '0', ...folders],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    const address = await new Promise((resolve, reject) => {
        server.stdout.once('data', data => resolve(String(data).trim()));
        server.once('exit', code => reject(new Error(`the server stopped (${code})`)));
    });
    return {server, address};
}

// The game's board once dealt, as static HTML: the bare page.
async function writeBarePage(browser, address, folder) {
    const page = await browser.newPage();
    await page.goto(`${address}index.html`);
    await page.locator('#Form1').waitFor({state: 'visible'});
    const html = await page.evaluate(script => {
        document.querySelectorAll('script, link[rel=modulepreload], link[rel=preload], link[rel=manifest], dialog, #Offline').forEach(e => e.remove());
        document.title = 'Bare page';
        return `<!DOCTYPE html>\n${document.documentElement.outerHTML.replace('</body>', `<script>${script}</script></body>`)}`;
    }, kBareScript);
    await page.close();
    writeFileSync(join(folder, 'bare.html'), html);
}

// Resolves, once a click changes the window, with the time from the click to the frame after it.
function watchClick() {
    window.clickToPaint = new Promise(resolve => {
        addEventListener('click', event => {
            const observer = new MutationObserver(() => {
                observer.disconnect();
                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - event.timeStamp)));
            });
            observer.observe(document.getElementById('Form1'), {subtree: true, childList: true, attributes: true,
                                                                characterData: true});
        }, {capture: true, once: true});
    });
}

async function clickToPaint(page, locator) {
    await page.evaluate(watchClick);
    await locator.click();
    return page.evaluate(() => window.clickToPaint);
}

// repeat: the page visited once before in the same context, its service worker running.
async function measure(browser, url, {repeat = false} = {}) {
    const context = await browser.newContext({viewport: {width: 800, height: 600}});
    if (repeat) {
        const first = await context.newPage();
        await first.goto(url);
        await first.locator('#Form1').waitFor({state: 'visible'});
        await first.evaluate(() => navigator.serviceWorker.ready);
        await first.close();
    }
    const page = await context.newPage();
    await page.goto(url);
    // Only a few lines run in the page until it has painted: a locator's script, compiled in the
    // page as it loads, would delay the game's steps and not the bare page's, painted by then.
    const {painted, bytes, steps} = await page.evaluate(async () => {
        // The first paint with text in it: the board, as nothing else on either page holds text.
        const painted = await new Promise(resolve => new PerformanceObserver(list => resolve(list.getEntries()[0].startTime))
            .observe({type: 'paint', buffered: true}));
        // The page's own steps (tessary.js), the first of each.
        const steps = {};
        for (const entry of performance.getEntriesByType('mark')) {
            steps[entry.name.replace('tessary:', '')] ??= entry.startTime;
        }
        steps.painted = painted;
        const sizes = new Map();
        for (const entry of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
            sizes.set(entry.name, Math.max(sizes.get(entry.name) ?? 0, entry.encodedBodySize));
        }
        return {painted, bytes: [...sizes], steps};
    });
    // What was painted was the board, not the failure box.
    await page.locator('#Form1').waitFor({state: 'visible'});
    // A player reads the board before the first click; by then the page has opened its audio.
    await page.waitForTimeout(1000);
    const itemClick = await clickToPaint(page, page.getByRole('button', {name: firstName, exact: true}));
    const resetClick = await clickToPaint(page, page.locator('#Command2'));
    await context.close();
    const counted = bytes.filter(([name]) => kCounted.test(new URL(name).pathname.replace(/\/$/, '/index.html')));
    return {bytes: counted.reduce((sum, [, size]) => sum + size, 0), painted, itemClick, resetClick, ...steps};
}

function median(samples, key) {
    const values = samples.map(sample => sample[key]).sort((a, b) => a - b);
    return values[Math.floor(values.length / 2)];
}

const bareFolder = mkdtempSync(join(tmpdir(), 'tessary-bench-'));
const {server, address} = await startServer([bareFolder, siteFolder]);
const browser = await chromium.launch({executablePath: '/usr/bin/chromium', args: arguments_});
try {
    await writeBarePage(browser, address, bareFolder);
    // The first load of each warms the system's caches; it is not counted.
    await measure(browser, `${address}index.html`);
    await measure(browser, `${address}bare.html`);
    const game = [];
    const repeat = [];
    const bare = [];
    for (let run = 0; run < runs; ++run) {
        game.push(await measure(browser, `${address}index.html`));
        repeat.push(await measure(browser, `${address}index.html`, {repeat: true}));
        bare.push(await measure(browser, `${address}bare.html`));
    }
    const row = (title, key, digits, ratio) => {
        const g = median(game, key);
        const b = median(bare, key);
        console.log(`  ${title.padEnd(44)} ${g.toFixed(digits).padStart(8)} ${b.toFixed(digits).padStart(11)}` +
                    (ratio ? ` ${(g / b).toFixed(2).padStart(7)}` : ''));
    };
    console.log(`Chromium, headless, median of ${runs} loads            tessary   bare page   ratio`);
    for (const sample of [...game, ...bare]) {
        sample.kilobytes = sample.bytes / 1024;
    }
    row('HTML, CSS, script and wasm, gzipped (KiB)', 'kilobytes', 1, true);
    row('navigation to board painted, first visit (ms)', 'painted', 1, true);
    const repeated = median(repeat, 'painted');
    const bareTime = median(bare, 'painted');
    console.log(`  ${'the same, repeat visit by service worker (ms)'.padEnd(44)} ${repeated.toFixed(1).padStart(8)} ` +
                `${bareTime.toFixed(1).padStart(11)} ${(repeated / bareTime).toFixed(2).padStart(7)}`);
    // Where the game's load goes: the median moment each step ends, from the navigation's start.
    for (const [title, samples] of [['first visit', game], ['repeat visit', repeat]]) {
        const moments = ['script', 'window', 'core', 'list', 'dealt', 'painted']
            .map(step => `${step} ${median(samples, step).toFixed(0)}`);
        console.log(`  ${title}, steps ended at (ms): ${moments.join(', ')}`);
    }
    row('click on an item button to repaint (ms)', 'itemClick', 1, false);
    row('click on Reset Game to repaint (ms)', 'resetClick', 1, false);
} finally {
    await browser.close();
    server.kill();
    rmSync(bareFolder, {recursive: true, force: true});
}
