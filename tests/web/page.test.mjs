// The web page in Chromium, played as a player would: by mouse, by keyboard, by address and by
// dropping a file, checked on what the player sees and hears.
import {createHash} from 'node:crypto';
import {cp, mkdir, readFile, rm, writeFile} from 'node:fs/promises';
import {join} from 'node:path';

import {
    audioStates, captions, cuesHeard, expect, failureBox, itemButton, numberedNames, open, openBoard, record, sampleNames, test,
} from './fixtures.mjs';
import {listFolder, siteFolder} from './site.mjs';

// The colours of a screenshot at the given points, as [red, green, blue].
async function coloursAt(page, png, points) {
    return page.evaluate(async ([base64, points]) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, [png.toString('base64'), points]);
}

async function pickInOrder(page, names) {
    for (const name of names) {
        await itemButton(page, name).click();
    }
}

test.describe('the window', () => {
    test('is the desktop window: its size, places, colours and title', async ({page}) => {
        await openBoard(page);
        await expect(page).toHaveTitle('Tessary - Varrow');
        // Centred in the 800 x 600 view on whole pixels.
        expect(await page.locator('#Form1').boundingBox()).toEqual({x: 150, y: 132, width: 501, height: 337});
        const shot = await page.locator('#Form1').screenshot();
        const yellow = [255, 255, 0], blue = [128, 128, 255], red = [255, 0, 0], green = [0, 255, 0];
        const points = {
            'the form': [[2, 2], [498, 334], [4, 125], [250, 149]],
            'the record box': [[12, 12], [485, 115]],
            '"Reset Game"': [[179, 130], [318, 142]],
            'item 1, top left': [[10, 154]],
            'item 6, top right': [[488, 154]],
            'item 66, bottom right': [[488, 320]],
        };
        const colours = await coloursAt(page, shot, Object.values(points).flat());
        expect(colours).toEqual([yellow, yellow, yellow, yellow, blue, blue, red, red, green, green, green]);
        await expect(page.getByRole('button', {name: 'Reset Game'})).toHaveCSS('font-weight', '700');
    });

    test('scales down whole on a small screen', async ({page}) => {
        await page.setViewportSize({width: 400, height: 500});
        await openBoard(page);
        const box = await page.locator('#Form1').boundingBox();
        expect(box.x).toBe(0);
        expect(box.width).toBeCloseTo(400, 0);
        expect(box.height).toBeCloseTo(337 * 400 / 501, 0);
        expect(box.y).toBeCloseTo((500 - box.height) / 2, 0);
    });

    test('fits every name of the sample list on its button', async ({page}) => {
        await openBoard(page);
        const clipped = await page.locator('.item').evaluateAll(
            buttons => buttons.filter(button => button.scrollWidth > button.clientWidth).map(b => b.textContent));
        expect(clipped).toEqual([]);
        expect(await page.evaluate(() => document.fonts.check('8.25pt "Liberation Sans Narrow"'))).toBe(true);
    });

    test('is played by keyboard alone: Tab, Space and Enter, the focus moving on from an emptied button',
        async ({page}) => {
            await openBoard(page);
            const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') ??
                                                      document.activeElement.textContent);
            const order = await page.locator('#Form1 > *').evaluateAll(
                controls => controls.map(c => c.getAttribute('aria-label') ?? c.textContent));
            await page.keyboard.press('Tab');
            expect(await focused()).toBe('Record');
            for (const [pick, name] of sampleNames.entries()) {
                // Forward or back to the next name, over the controls still enabled.
                const enabled = await page.locator('#Form1 > :not(:disabled)').evaluateAll(
                    controls => controls.map(c => c.getAttribute('aria-label') ?? c.textContent));
                const steps = enabled.indexOf(name) - enabled.indexOf(await focused());
                for (let step = 0; step < Math.abs(steps); ++step) {
                    await page.keyboard.press(steps > 0 ? 'Tab' : 'Shift+Tab');
                }
                expect(await focused()).toBe(name);
                await page.keyboard.press(pick % 2 ? 'Enter' : 'Space');
            }
            expect(await record(page)).toBe(sampleNames.map(name => `${name}, `).join(''));
            expect(await focused()).toBe('Reset Game');
            expect(order[0]).toBe('Record');
            expect(order.at(-1)).toBe('Reset Game');
        });
});

test.describe('playing', () => {
    test('a whole game by mouse in the file\'s order: each pick chimes, empties and records', async ({page}) => {
        await openBoard(page);
        expect(new Set(await captions(page))).toEqual(new Set(sampleNames));
        // The sound runs from the first click on, as browsers require, and that click's chime is not lost.
        await itemButton(page, sampleNames[0]).click();
        await expect.poll(() => audioStates(page)).toEqual(['running']);
        expect(await cuesHeard(page)).toEqual(['chime']);

        await pickInOrder(page, sampleNames.slice(1));
        expect(await record(page)).toBe(sampleNames.map(name => `${name}, `).join(''));
        expect(await captions(page)).toEqual(Array(66).fill(''));
        await expect(page.locator('.item:enabled')).toHaveCount(0);
        expect(await cuesHeard(page)).toEqual(Array(66).fill('chime'));
        // An emptied button keeps a name.
        await expect(page.getByRole('button', {name: 'Item button 1', exact: true})).toBeDisabled();
    });

    test('a wrong click explodes, cutting the chime still sounding, and changes nothing', async ({page}) => {
        await openBoard(page);
        await itemButton(page, sampleNames[0]).click();
        await itemButton(page, sampleNames[2]).click();
        expect(await cuesHeard(page)).toEqual(['chime', 'explosion']);
        expect(await page.evaluate(() => window.cuesCut)).toBe(1);
        expect(await record(page)).toBe(`${sampleNames[0]}, `);
        await expect(itemButton(page, sampleNames[2])).toBeEnabled();
    });

    test('a name that looks like markup is shown as its characters', async ({page, writeList}) => {
        const markup = '<img src=x onerror=alert(1)>';
        const names = [markup, ...numberedNames('Name').slice(1)];
        page.on('dialog', dialog => {
            throw new Error(`the page opened a dialog: ${dialog.message()}`);
        });
        await openBoard(page, `?list=${writeList(names)}`);
        await expect(page.locator('#Form1 img')).toHaveCount(0);
        await itemButton(page, markup).click();
        expect(await record(page)).toBe(`${markup}, `);
    });
});

test.describe('the list', () => {
    test.use({expectedErrors: [/status of 404/]});

    test('a reset reads the list again, never from a cache, and deals the edited list', async ({page, writeList}) => {
        const file = writeList(numberedNames('Old'));
        const reads = [];
        page.on('request', request => new URL(request.url()).pathname.endsWith(file) && reads.push(request.allHeaders()));
        await openBoard(page, `?list=${file}`);
        await pickInOrder(page, ['Old1', 'Old2']);

        writeList(numberedNames('New'), {as: file});
        await page.getByRole('button', {name: 'Reset Game'}).click();
        await expect(itemButton(page, 'New1')).toHaveCount(1);
        expect(new Set(await captions(page))).toEqual(new Set(numberedNames('New')));
        await expect(page.locator('.item:disabled')).toHaveCount(0);
        expect(await record(page)).toBe('');
        expect(await cuesHeard(page)).toEqual(['chime', 'chime', 'horn']);
        expect((await Promise.all(reads)).map(headers => headers['cache-control'])).toEqual(['no-cache', 'no-cache']);
    });

    test('a reset sounds, empties the record and enables the buttons at once; a click while it reads the list is not taken',
        async ({page, writeList}) => {
        const file = writeList(numberedNames('Name'));
        await openBoard(page, `?list=${file}`);
        await itemButton(page, 'Name1').click();
        let answer;
        const asked = new Promise(resolve => {
            page.route(`**/${file}`, route => {
                answer = () => route.continue();
                resolve();
            });
        });
        await page.getByRole('button', {name: 'Reset Game'}).click();
        await asked;
        // The list has not arrived yet.
        expect(await cuesHeard(page)).toEqual(['chime', 'horn']);
        expect(await record(page)).toBe('');
        await expect(page.locator('.item:disabled')).toHaveCount(0);
        await page.locator('.item').first().click();
        await answer();
        // Dealt again: the name picked before is back on a button.
        await expect(itemButton(page, 'Name1')).toBeEnabled();
        expect(await cuesHeard(page)).toEqual(['chime', 'horn']);
        expect(await record(page)).toBe('');
        await expect(page.locator('.item:disabled')).toHaveCount(0);
    });

    test('?list= names another list in the page\'s folder', async ({page, writeList}) => {
        await openBoard(page, `?list=${writeList(numberedNames('Capital'), {ending: '\n'})}`);
        expect(new Set(await captions(page))).toEqual(new Set(numberedNames('Capital')));
    });

    for (const name of ['../data.txt', 'lists/data.txt', 'lists\\data.txt', 'https://example.org/data.txt',
                        'javascript:alert(1)', '..', '']) {
        test(`?list=${name} is refused with a message, and nothing outside the folder is asked for`, async ({page}) => {
            const folders = [];
            page.on('request', request => new URL(request.url()).pathname.endsWith('/') && folders.push(request.url()));
            await open(page, `?list=${encodeURIComponent(name)}`);
            await expect(failureBox(page)).toBeVisible();
            await expect(failureBox(page)).toContainText(`"${name}"`);
            await expect(failureBox(page)).toContainText('Tessary - Varrow');
            await expect(page.locator('#Form1')).toBeHidden();
            expect(folders).toEqual([]);
        });
    }

    // Whether the browser is left to open the file itself.
    const dropList = (page, names) => page.evaluate(names => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([names.join('\r\n')], 'capitals.txt', {type: 'text/plain'}));
        return document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, names);

    test('a list file dropped onto the page is played from then on', async ({page}) => {
        await openBoard(page);
        await pickInOrder(page, sampleNames.slice(0, 3));
        await dropList(page, numberedNames('Dropped'));
        await expect(itemButton(page, 'Dropped1')).toHaveCount(1);
        expect(await record(page)).toBe('');
        await expect(page.locator('.item:disabled')).toHaveCount(0);
        await pickInOrder(page, ['Dropped1']);
        await page.getByRole('button', {name: 'Reset Game'}).click();
        await expect(itemButton(page, 'Dropped1')).toBeEnabled();
        expect(await record(page)).toBe('');
        // The reset read the dropped list, not data.txt.
        expect(new Set(await captions(page))).toEqual(new Set(numberedNames('Dropped')));
    });

    // Drags the file at path from the desktop onto the page, as a player does.
    async function dragFromDisk(page, path) {
        const session = await page.context().newCDPSession(page);
        const data = {items: [], files: [path], dragOperationsMask: 1};
        for (const type of ['dragEnter', 'dragOver', 'drop']) {
            await session.send('Input.dispatchDragEvent', {type, x: 100, y: 200, data});
        }
    }

    test('a list file dragged from the desktop is read as it is at each reset: edited, the edit; gone, not found',
        async ({page}, testInfo) => {
            const path = testInfo.outputPath('capitals.txt');
            await writeFile(path, numberedNames('Old').join('\r\n'));
            await openBoard(page);
            await dragFromDisk(page, path);
            await expect(itemButton(page, 'Old1')).toHaveCount(1);
            await writeFile(path, numberedNames('Edited').join('\r\n'));
            await page.getByRole('button', {name: 'Reset Game'}).click();
            await expect(itemButton(page, 'Edited1')).toHaveCount(1);
            await rm(path);
            await page.getByRole('button', {name: 'Reset Game'}).click();
            await expect(failureBox(page)).toContainText('the item file was not found: capitals.txt');
        });

    test('a folder dragged from the desktop is named as a folder', async ({page}, testInfo) => {
        await mkdir(testInfo.outputPath('lists'), {recursive: true});
        await openBoard(page);
        await dragFromDisk(page, testInfo.outputPath('lists'));
        await expect(failureBox(page)).toContainText('the item file could not be read: lists (it is a folder)');
    });

    test('a dropped file that the browser holds only as it was says so in plain words once it has changed',
        async ({page}, testInfo) => {
            const path = testInfo.outputPath('capitals.txt');
            await writeFile(path, numberedNames('Old').join('\r\n'));
            await openBoard(page);
            // Picked with a file input, the file comes without the browser's handle to it.
            await page.evaluate(() => document.body.append(Object.assign(document.createElement('input'), {type: 'file', id: 'Picker'})));
            await page.setInputFiles('#Picker', path);
            await page.evaluate(() => {
                const transfer = new DataTransfer();
                transfer.items.add(document.getElementById('Picker').files[0]);
                document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
            });
            await expect(itemButton(page, 'Old1')).toHaveCount(1);
            await writeFile(path, numberedNames('Edited').join('\r\n'));
            await page.getByRole('button', {name: 'Reset Game'}).click();
            await expect(failureBox(page)).toContainText(
                'capitals.txt (it has changed or gone since it was dropped; reload the page and drop it again)');
        });

    test('a list file dropped while the core is still on its way is played once the game is ready', async ({page}) => {
        let release;
        const held = new Promise(resolve => { release = resolve; });
        await page.route('**/tessary-core.wasm', async route => {
            await held;
            await route.continue();
        });
        await open(page);
        await page.waitForFunction(() => performance.getEntriesByName('tessary:window').length > 0);
        expect(await dropList(page, numberedNames('Dropped'))).toBe(false);
        release();
        await expect(itemButton(page, 'Dropped1')).toHaveCount(1);
        expect(new Set(await captions(page))).toEqual(new Set(numberedNames('Dropped')));
    });

    test('a missing list is named by its address in a modal box, and no board is shown', async ({page, baseURL}) => {
        await open(page, '?list=missing.txt');
        await expect(failureBox(page)).toBeVisible();
        await expect(failureBox(page)).toContainText(`${baseURL}missing.txt`);
        await expect(page.locator('#Form1')).toBeHidden();
        await failureBox(page).getByRole('button', {name: 'OK'}).click();
        await expect(failureBox(page)).toBeHidden();
        await expect(page.locator('#Form1')).toBeHidden();
    });

    test('an unfit list is named by its address, at the start and at a reset', async ({page, baseURL, writeList}) => {
        const short = writeList(numberedNames('Short').slice(0, 65));
        await open(page, `?list=${short}`);
        await expect(failureBox(page)).toContainText(`${baseURL}${short}`);
        await expect(page.locator('#Form1')).toBeHidden();

        const file = writeList(numberedNames('Fit'));
        await openBoard(page, `?list=${file}`);
        writeList([...numberedNames('Fit'), 'Extra'], {as: file});
        await page.getByRole('button', {name: 'Reset Game'}).click();
        await expect(failureBox(page)).toContainText(`${baseURL}${file}`);
        // The game has ended: the board is taken away.
        await expect(page.locator('#Form1')).toBeHidden();
        expect(await cuesHeard(page)).toEqual(['horn']);
    });
});

test.describe('a list that cannot be had or used', () => {
    test.use({expectedErrors: [/status of (403|404|500)|ERR_INTERNET_DISCONNECTED/]});

    for (const [what, answer, words] of [
        ['missing (404)', route => route.fulfill({status: 404}), 'the item file was not found: '],
        ['forbidden (403)', route => route.fulfill({status: 403}), 'the server answered 403 Forbidden'],
        ['a server failure (500)', route => route.fulfill({status: 500}), 'the server answered 500 Internal Server Error'],
        ['out of reach of the network', route => route.abort('internetdisconnected'), 'the network cannot be reached'],
    ]) {
        test(`a list ${what} is reported in its own words`, async ({page, baseURL, writeList}) => {
            const file = writeList(numberedNames('Name'));
            await page.route(`**/${file}`, answer);
            await open(page, `?list=${file}`);
            await expect(failureBox(page)).toContainText(words);
            await expect(failureBox(page)).toContainText(`${baseURL}${file}`);
            await expect(page.locator('#Form1')).toBeHidden();
        });
    }

    test('a large list is read only until the block that holds its 67th name', async ({page, writeList}) => {
        await page.addInitScript(() => {
            window.blocksRead = [];
            const {read} = ReadableStreamDefaultReader.prototype;
            ReadableStreamDefaultReader.prototype.read = async function () {
                const block = await read.call(this);
                window.blocksRead.push(block.value?.byteLength ?? 0);
                return block;
            };
        });
        // About 12 MB of names, sent as they are (the test server compresses .txt files).
        const names = Array.from({length: 1_000_000}, (_, i) => `Name${i}`);
        const file = writeList(names, {as: `${test.info().testId}.lst`});
        await open(page, `?list=${file}`);
        await expect(failureBox(page)).toContainText('too many names');
        const blocks = await page.evaluate(() => window.blocksRead);
        const sixtySeventhEnds = names.slice(0, 67).join('\r\n').length;
        // Every block but the last ended before the 67th name did; the browser's blocks are at most a
        // few megabytes, a fraction of the file.
        expect(blocks.slice(0, -1).reduce((sum, size) => sum + size, 0)).toBeLessThan(sixtySeventhEnds);
        expect(blocks.reduce((sum, size) => sum + size, 0)).toBeLessThan(names.join('\r\n').length / 4);
    });

    test('a dropped file of 700 MB is refused at once, read only until refused, the page responsive', async ({page}) => {
        await openBoard(page);
        const result = await page.evaluate(async () => {
            // A file whose bytes are made as they are read: blank lines, then one endless line.
            const block = new TextEncoder().encode('x'.repeat(64 * 1024));
            let made = 0;
            let cancelled = false;
            const file = new File([''], 'video.mp4');
            file.stream = () => new ReadableStream({
                pull(controller) {
                    made += block.length;
                    controller.enqueue(block.slice());
                    if (made >= 700 * 1024 * 1024) {
                        controller.close();
                    }
                },
                cancel() {
                    cancelled = true;
                },
            });
            const started = performance.now();
            const transfer = new DataTransfer();
            transfer.items.add(new File([''], 'video.mp4'));
            const drop = new DragEvent('drop', {dataTransfer: transfer, bubbles: true});
            Object.defineProperty(drop.dataTransfer, 'files', {value: [file]});
            document.body.dispatchEvent(drop);
            // The page answers a frame while the file is read.
            await new Promise(resolve => requestAnimationFrame(resolve));
            const frame = performance.now() - started;
            while (document.getElementById('Failure').open === false) {
                await new Promise(resolve => setTimeout(resolve, 10));
            }
            return {made, cancelled, frame, refused: performance.now() - started};
        });
        await expect(failureBox(page)).toContainText('video.mp4');
        expect(result.made).toBeLessThan(1024 * 1024);
        expect(result.cancelled).toBe(true);
        expect(result.frame).toBeLessThan(500);
        expect(result.refused).toBeLessThan(2000);
    });

    test('a block the core has no memory left for ends the game in plain words, naming the file', async ({page}) => {
        await openBoard(page);
        await page.evaluate(() => {
            // The browser grants the core no more memory, and the file arrives as one block of 64 MiB.
            WebAssembly.Memory.prototype.grow = () => {
                throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
            };
            const file = new File([''], 'export.txt');
            file.stream = () => new ReadableStream({
                start(controller) {
                    controller.enqueue(new Uint8Array(64 * 1024 * 1024).fill(0x0a));
                    controller.close();
                },
            });
            const drop = new DragEvent('drop', {dataTransfer: new DataTransfer(), bubbles: true});
            Object.defineProperty(drop.dataTransfer, 'files', {value: [file]});
            document.body.dispatchEvent(drop);
        });
        await expect(failureBox(page)).toContainText('not enough memory to read the item file export.txt');
        await expect(page.locator('#Form1')).toBeHidden();
    });

    test('"Reset Game" double-clicked on a list become unfit ends the game once', async ({page, writeList}) => {
        const file = writeList(numberedNames('Fit'));
        await openBoard(page, `?list=${file}`);
        writeList(numberedNames('Fit').slice(1), {as: file});
        await page.getByRole('button', {name: 'Reset Game'}).dblclick();
        await expect(failureBox(page)).toContainText('holds 65 names');
        await expect(page.locator('#Form1')).toBeHidden();
        expect(await cuesHeard(page)).toEqual(['horn']);
    });

    test('an error of the page\'s own ends the game in the failure box with its text', async ({page}) => {
        await openBoard(page);
        await page.evaluate(() => Object.defineProperty(document.getElementById('Text1'), 'value', {
            set() {
                throw new Error('the record box broke');
            },
        }));
        await itemButton(page, sampleNames[0]).click();
        await expect(failureBox(page)).toContainText('the record box broke');
        await expect(page.locator('#Form1')).toBeHidden();
    });
});

test.describe('the page\'s own files', () => {
    test.use({expectedErrors: [/status of 404|404 Not Found/]});

    test('the core served as a plain download, as some web spaces serve it, plays all the same', async ({page}) => {
        await page.route('**/tessary-core.wasm', async route => route.fulfill({
            contentType: 'application/octet-stream', body: await (await route.fetch()).body(),
        }));
        await openBoard(page);
        await pickInOrder(page, sampleNames.slice(0, 2));
        expect(await record(page)).toBe(`${sampleNames[0]}, ${sampleNames[1]}, `);
    });

    for (const [file, words] of [['tessary-core.wasm', 'tessary-core.wasm: 404'], ['tessary-core.js', 'tessary-core.js'],
                                 ['tessary.js', 'tessary.js']]) {
        test(`a missing ${file} is reported in the failure box`, async ({page}) => {
            await page.route(`**/${file}`, route => route.fulfill({status: 404}));
            await open(page);
            await expect(failureBox(page)).toContainText('the game could not be loaded');
            await expect(failureBox(page)).toContainText(words);
            await expect(page.locator('#Form1')).toBeHidden();
        });
    }
});

test.describe('the sound', () => {
    test.use({expectedErrors: [/status of 404/]});

    test('a missing or unplayable wave file plays the default tone', async ({page}) => {
        await page.route('**/CHIMES.WAV', route => route.fulfill({status: 404}));
        await page.route('**/EXPLODE.WAV', route => route.fulfill({body: 'RIFF, but no wave'}));
        await openBoard(page);
        await itemButton(page, sampleNames[0]).click();
        await itemButton(page, sampleNames[5]).click();
        await page.getByRole('button', {name: 'Reset Game'}).click();
        await expect.poll(() => cuesHeard(page)).toEqual(['default tone', 'default tone', 'horn']);
    });
});

// The browser's own words for a request without network, from the page or through its worker.
const kOfflineErrors = [/ERR_INTERNET_DISCONNECTED|ERR_FAILED/];

// Once the page's worker is running and the list read has been kept, as after a first visit.
async function kept(page, list = 'data.txt') {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await expect.poll(() => page.evaluate(async address => Boolean(await (await caches.open('tessary-lists')).match(address)),
                                          new URL(list, page.url()).href)).toBe(true);
}

test.describe('offline', () => {
    test.use({expectedErrors: kOfflineErrors});

    function offlineLine(page) {
        return page.locator('#Offline');
    }

    test('after a visit, a reload offline paints the board and a whole game plays', async ({page, context}) => {
        await openBoard(page);
        await kept(page);
        await expect(offlineLine(page)).toBeHidden();
        await context.setOffline(true);
        await page.reload();
        await expect(page.locator('#Form1')).toBeVisible();
        await expect(offlineLine(page)).toHaveText(/^offline: playing data\.txt as read at \d\d:\d\d$/);
        await pickInOrder(page, sampleNames);
        expect(await record(page)).toBe(sampleNames.map(name => `${name}, `).join(''));
        await page.getByRole('button', {name: 'Reset Game'}).click();
        await expect(page.locator('.item:disabled')).toHaveCount(0);
        expect((await cuesHeard(page)).at(-1)).toBe('horn');
    });

    test('a reset offline plays the copy of the last reading and says so; back online, the edited list is read',
        async ({page, context, writeList}) => {
            const file = writeList(numberedNames('Old'));
            await openBoard(page, `?list=${file}`);
            await kept(page, file);
            await context.setOffline(true);
            writeList(numberedNames('New'), {as: file});
            await page.getByRole('button', {name: 'Reset Game'}).click();
            await expect(offlineLine(page)).toContainText(`offline: playing ${file} as read at `);
            expect(new Set(await captions(page))).toEqual(new Set(numberedNames('Old')));
            await expect(failureBox(page)).toBeHidden();

            await context.setOffline(false);
            await page.getByRole('button', {name: 'Reset Game'}).click();
            await expect(itemButton(page, 'New1')).toHaveCount(1);
            await expect(offlineLine(page)).toBeHidden();
        });

    // The server's answer for the list cut short: its first bytes, then nothing more, or a broken
    // connection.
    function cutShort(breaks) {
        return (page, file) => page.evaluate(([file, breaks]) => {
            const fetchWhole = window.fetch;
            window.fetch = async (resource, options) => {
                const response = await fetchWhole(resource, options);
                if (!String(resource).endsWith(file)) {
                    return response;
                }
                const {value} = await response.body.getReader().read();
                const body = new ReadableStream({
                    start: controller => controller.enqueue(value.slice(0, 20)),
                    pull: controller => (breaks ? controller.error(new TypeError('network error')) : new Promise(() => {})),
                });
                return new Response(body, {status: response.status, headers: response.headers});
            };
        }, [file, breaks]);
    }

    for (const [what, answer] of [
        ['does not answer', (page, file) => page.route(`**/${file}`, () => {})],
        ['stops sending half-way through the list', cutShort(false)],
        ['breaks off half-way through the list', cutShort(true)],
    ]) {
        test(`a server that ${what} is taken as out of reach: a reset plays the kept copy and says so`,
            async ({page, writeList}) => {
                const file = writeList(numberedNames('Old'));
                await openBoard(page, `?list=${file}`);
                await kept(page, file);
                writeList(numberedNames('New'), {as: file});
                await answer(page, file);
                await page.getByRole('button', {name: 'Reset Game'}).click();
                // At once, or after the four seconds the page waits for the server; the first names of
                // the new list, where they came, are forgotten.
                await expect(offlineLine(page)).toContainText(`offline: playing ${file} as read at `, {timeout: 10_000});
                expect(new Set(await captions(page))).toEqual(new Set(numberedNames('Old')));
                await expect(failureBox(page)).toBeHidden();
            });
    }

    test('each list keeps its own copy, and a list never read online says the network cannot be reached',
        async ({page, context, baseURL, writeList}) => {
            const first = writeList(numberedNames('First'));
            const second = writeList(numberedNames('Second'));
            await openBoard(page, `?list=${first}`);
            await kept(page, first);
            await openBoard(page, `?list=${second}`);
            await kept(page, second);
            await context.setOffline(true);
            await openBoard(page, `?list=${first}`);
            expect(new Set(await captions(page))).toEqual(new Set(numberedNames('First')));
            await expect(offlineLine(page)).toContainText(first);

            await open(page, `?list=${writeList(numberedNames('Never'))}`);
            await expect(failureBox(page)).toContainText('network cannot be reached');
            await expect(failureBox(page)).toContainText(baseURL);
            await expect(page.locator('#Form1')).toBeHidden();
            await expect(offlineLine(page)).toBeHidden();
        });
});

test.describe('updates', () => {
    // A copy of the site in a folder of this test's own, which the test changes as a teacher would.
    async function siteCopy(testInfo, name = '') {
        const folder = `site-${testInfo.testId}${name}`;
        await cp(siteFolder, join(listFolder, folder), {recursive: true});
        return folder;
    }

    // A new version of the copy: index.html and tessary.css changed, with a worker that names them.
    async function publish(folder, mark, {worker = true, files = true} = {}) {
        const changed = {
            'index.html': html => html.replace('<body>', `<body data-version="${mark}">`),
            'tessary.css': css => `${css}\n:root { --version: "${mark}"; }\n`,
        };
        let sw = await readFile(join(listFolder, folder, 'service-worker.js'), 'utf8');
        for (const [file, change] of Object.entries(changed)) {
            const text = change(await readFile(join(siteFolder, file), 'utf8'));
            const sum = createHash('sha256').update(text).digest('hex');
            sw = sw.replace(new RegExp(`\\['${file.replace('.', '\\.')}', '[0-9a-f]+'\\]`), `['${file}', '${sum}']`);
            if (files) {
                await writeFile(join(listFolder, folder, file), text);
            }
        }
        if (worker) {
            await writeFile(join(listFolder, folder, 'service-worker.js'), sw.replace(/const kVersion = '[^']+'/, `const kVersion = '${mark}'`));
        }
    }

    async function openSite(page, folder) {
        await page.goto(`/${folder}/`);
        await expect(page.locator('#Form1')).toBeVisible();
    }

    async function version(page) {
        return page.evaluate(() => [document.body.dataset.version ?? 'first',
                                    getComputedStyle(document.body).getPropertyValue('--version').trim().replaceAll('"', '') || 'first']);
    }

    // The first load after the new version appears finds it, and may already take it: either way
    // the page is whole. Then the new version's set is complete, its worker has taken over and the
    // old set has gone.
    async function firstLoadAfter(page) {
        await page.reload();
        await expect(page.locator('#Form1')).toBeVisible();
        const [html, css] = await version(page);
        expect(css).toBe(html);
        await expect.poll(() => page.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            const sets = (await caches.keys()).filter(name => name.startsWith('tessary-set '));
            return registration.installing === null && registration.waiting === null &&
                   registration.active?.state === 'activated' && sets.length === 1 && sets[0].endsWith(' second');
        }), {timeout: 30_000}).toBe(true);
    }

    // The second load is the new version, whole, and no other set has come back.
    async function secondLoadAfter(page) {
        await page.reload();
        await expect(page.locator('#Form1')).toBeVisible();
        expect(await version(page)).toEqual(['second', 'second']);
        expect((await page.evaluate(() => caches.keys())).filter(name => name.startsWith('tessary-set ')))
            .toEqual([`tessary-set ${new URL('./', page.url()).href} second`]);
    }

    test('a new version on the server is taken whole by the second load, and the old set goes', async ({page}, testInfo) => {
        const folder = await siteCopy(testInfo);
        await openSite(page, folder);
        await page.evaluate(() => navigator.serviceWorker.ready);
        expect(await version(page)).toEqual(['first', 'first']);
        // A set named as workers named them before they named the folder too, shared with another.
        const earlierSet = () => page.evaluate(async () => {
            const set = await caches.open('tessary-set-0');
            return (await set.keys()).map(({url}) => new URL(url).pathname.split('/').at(-2));
        });
        await page.evaluate(async () => {
            const set = await caches.open('tessary-set-0');
            await set.put(new URL('index.html', location.href), new Response('this folder'));
            await set.put(new URL('/elsewhere/index.html', location.href), new Response('another folder'));
        });
        await publish(folder, 'second');
        await firstLoadAfter(page);
        await secondLoadAfter(page);
        expect(await earlierSet()).toEqual(['elsewhere']);
    });

    test.describe('beside another copy', () => {
        test.use({expectedErrors: kOfflineErrors});

        test('two copies of the site on one server each keep their own set: a visit to one leaves the other playable offline',
            async ({page, context}, testInfo) => {
                const [one, two] = [await siteCopy(testInfo, '-one'), await siteCopy(testInfo, '-two')];
                await publish(two, 'second');
                for (const folder of [one, two]) {
                    await openSite(page, folder);
                    await kept(page);
                }
                await expect.poll(() => page.evaluate(async () => (await navigator.serviceWorker.ready).active.state)).toBe('activated');
                await context.setOffline(true);
                await openSite(page, one);
                expect(await version(page)).toEqual(['first', 'first']);
            });
    });

    test('a site caught half-way through its upload is not taken, until the upload is complete', async ({page}, testInfo) => {
        const folder = await siteCopy(testInfo);
        await openSite(page, folder);
        await page.evaluate(() => navigator.serviceWorker.ready);
        // The new worker is there, but not yet the files it names.
        await publish(folder, 'second', {files: false});
        for (let load = 0; load < 3; ++load) {
            await page.reload();
            await expect(page.locator('#Form1')).toBeVisible();
            expect(await version(page)).toEqual(['first', 'first']);
        }
        await expect.poll(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).installing)).toBe(null);
        await publish(folder, 'second', {worker: false});
        await firstLoadAfter(page);
        await secondLoadAfter(page);
    });
});

test('the manifest makes the page installable: name, folder, display, theme and icons', async ({page, baseURL}) => {
    await openBoard(page);
    const href = await page.locator('link[rel=manifest]').getAttribute('href');
    const manifest = JSON.parse(await (await page.request.get(new URL(href, baseURL).href)).text());
    expect(manifest).toMatchObject({name: 'Tessary', display: 'standalone', theme_color: '#ffff00'});
    expect(new URL(manifest.start_url, new URL(href, baseURL)).href).toBe(baseURL);
    expect(new URL(manifest.scope, new URL(href, baseURL)).href).toBe(baseURL);
    const sizes = await page.evaluate(icons => Promise.all(icons.map(async ({src}) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
    })), manifest.icons);
    expect(sizes).toEqual(['192x192', '512x512']);
    expect(manifest.icons.map(icon => icon.sizes)).toEqual(sizes);
});
