// The page as the tests see it: the cues it makes ready and starts, heard through spies on Web
// Audio; the lists a test writes for it; and no error in its console unless a test expects one.
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {test as base, expect} from '@playwright/test';

import {listFolder, sourceFolder} from './site.mjs';

export {expect};

// The frames of a wave file, as Web Audio decodes it at the file's own rate.
function waveFrames(file) {
    const bytes = readFileSync(file);
    let blockAlign = 0;
    for (let at = 12; at + 8 <= bytes.length;) {
        const id = bytes.toString('latin1', at, at + 4);
        const size = bytes.readUInt32LE(at + 4);
        if (id === 'fmt ') {
            blockAlign = bytes.readUInt16LE(at + 20);
        } else if (id === 'data') {
            return size / blockAlign;
        }
        at += 8 + size + (size & 1);
    }
    throw new Error(`${file} holds no wave data`);
}

// The cues told apart by their lengths; the default tone lasts 300 ms at 44.1 kHz.
const cueOfLength = new Map([
    [waveFrames(join(sourceFolder, 'assets/sounds/CHIMES.WAV')), 'chime'],
    [waveFrames(join(sourceFolder, 'assets/sounds/EXPLODE.WAV')), 'explosion'],
    [waveFrames(join(sourceFolder, 'assets/sounds/HORN1.WAV')), 'horn'],
    [13230, 'default tone'],
]);

export const sampleNames = readFileSync(join(sourceFolder, 'data/data.txt'), 'utf8').split(/\r?\n/).filter(Boolean);

// 66 names: prefix1 to prefix66.
export function numberedNames(prefix) {
    return Array.from({length: 66}, (_, i) => `${prefix}${i + 1}`);
}

export const test = base.extend({
    // Console errors that a test expects, as patterns; any other fails it.
    expectedErrors: [[], {option: true}],

    page: async ({page, expectedErrors}, use) => {
        const errors = [];
        page.on('console', message => message.type() === 'error' && errors.push(message.text()));
        page.on('pageerror', error => errors.push(error.message));
        await page.addInitScript(() => {
            window.cuesStarted = [];
            window.audioContexts = [];
            window.cuesCut = 0;
            const {start, stop} = AudioBufferSourceNode.prototype;
            AudioBufferSourceNode.prototype.start = function (...args) {
                window.cuesStarted.push(this.buffer.length);
                return start.apply(this, args);
            };
            AudioBufferSourceNode.prototype.stop = function (...args) {
                ++window.cuesCut;
                return stop.apply(this, args);
            };
            // The cues ready to play: decoded from their files, or made as the default tone.
            window.cuesReady = 0;
            const {decodeAudioData} = BaseAudioContext.prototype;
            BaseAudioContext.prototype.decodeAudioData = function (...args) {
                return decodeAudioData.apply(this, args).then(buffer => {
                    ++window.cuesReady;
                    return buffer;
                });
            };
            window.AudioBuffer = class extends window.AudioBuffer {
                constructor(...args) {
                    super(...args);
                    ++window.cuesReady;
                }
            };
            const Original = window.AudioContext;
            window.AudioContext = class extends Original {
                constructor(...args) {
                    super(...args);
                    window.audioContexts.push(this);
                }
            };
        });
        await use(page);
        expect(errors.filter(error => !expectedErrors.some(pattern => pattern.test(error)))).toEqual([]);
    },

    // Writes a list of names for this test's page, one a line, and returns its file name; as: the file
    // name of one written before, to change it.
    writeList: async ({}, use, testInfo) => {
        let count = 0;
        await use((names, {ending = '\r\n', as} = {}) => {
            const name = as ?? `${testInfo.testId}-${++count}.txt`;
            writeFileSync(join(listFolder, name), names.map(n => n + ending).join(''));
            return name;
        });
    },
});

// The states of the audio contexts the page has made.
export async function audioStates(page) {
    return page.evaluate(() => window.audioContexts.map(context => context.state));
}

// The cues the page has started so far, by name.
export async function cuesHeard(page) {
    const lengths = await page.evaluate(() => window.cuesStarted);
    return lengths.map(length => cueOfLength.get(length) ?? `a sound of ${length} frames`);
}

export async function open(page, query = '') {
    await page.goto(`/index.html${query}`);
}

// The board on the screen and its three cues ready, as a player finds them after a moment: the page
// decodes its cues once the board is painted, and a cue asked for before then sounds once decoded.
export async function openBoard(page, query = '') {
    await open(page, query);
    await expect(page.locator('#Form1')).toBeVisible();
    await expect.poll(() => page.evaluate(() => window.cuesReady)).toBe(3);
}

export function itemButton(page, name) {
    return page.getByRole('button', {name, exact: true});
}

export async function captions(page) {
    return page.locator('.item').allTextContents();
}

export async function record(page) {
    return page.getByRole('textbox', {name: 'Record'}).inputValue();
}

export function failureBox(page) {
    return page.getByRole('dialog');
}
