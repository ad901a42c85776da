// Tessary in the browser: the window, the sound cues and the list of the page, around the core in
// WebAssembly (tessary-core.js, loaded beside this script), which holds every rule of the game and
// reads the list as the page feeds it the bytes.
import createTessaryCore from './tessary-core.js';

const form = document.getElementById('Form1');
const failureBox = document.getElementById('Failure');
const offlineLine = document.getElementById('Offline');

// ---- The list ----

// The list that the page's address names: data.txt beside the page, or ?list=NAME for another file
// in its folder. Throws the message to show for a name that is not a plain file name.
function listFromAddress(page) {
    const name = new URL(page).searchParams.get('list') ?? 'data.txt';
    const plain = name !== '' && name !== '.' && !name.includes('..') && !/[/\\]/.test(name) &&
                  !/^[a-z][a-z0-9+.-]*:/i.test(name);
    if (!plain) {
        throw new Error(`the list "${name}" cannot be played: name a file in the page's folder, ` +
                        'for example ?list=capitals.txt');
    }
    return new FetchedList(new URL(encodeURIComponent(name), page).href);
}

// Copies of the lists read from the server, by address, for a page that loses its network.
const kListCopies = 'tessary-lists';
const kReadAt = 'X-Tessary-Read-At';

// A list's bytes that cannot be had, in the core's terms: NotFound, NotReadable, ServerStatus or
// NoNetwork, with the server's status as detail.
class ListUnavailable extends Error {
    constructor(kind, detail = '') {
        super(`${kind} ${detail}`);
        this.kind = kind;
        this.detail = detail;
    }
}

async function listCopies() {
    try {
        return await caches.open(kListCopies);
    } catch {
        return null;  // no Cache Storage: a page not served over HTTPS or from localhost
    }
}

// What index.html started as the page was read, by name ('list', 'core'), taken once.
function takeStarted(name) {
    const started = globalThis.tessaryStarted?.[name];
    delete globalThis.tessaryStarted?.[name];
    return started;
}

// The answer to the request index.html made for the list at address, if it is that list's: every
// later reading asks afresh.
function requestedByThePage(address) {
    if (globalThis.tessaryStarted?.list?.address !== address) {
        return null;
    }
    return takeStarted('list').response;
}

// How long the server may take to answer for a list, or to send its next block, before the page
// plays the list's kept copy, as when the network cannot be reached at all: a network that has lost
// its way out often says nothing for minutes.
const kLongestAnswerMs = 4000;

// What waiting comes to; but where it has come to nothing within kLongestAnswerMs and findKept()
// finds a kept copy of the list, an error, so that the copy is played. Without a copy it waits on.
async function answerOrGiveUp(waiting, findKept) {
    let timer;
    const timeUp = Symbol('time up');
    const late = new Promise(resolve => { timer = setTimeout(resolve, kLongestAnswerMs, timeUp); });
    const first = await Promise.race([waiting, late]).finally(() => clearTimeout(timer));
    if (first !== timeUp) {
        return first;
    }
    if (await findKept() !== null) {
        throw new Error(`no answer within ${kLongestAnswerMs / 1000} seconds`);
    }
    return waiting;
}

// A list on the web server, fetched afresh (never from the HTTP cache) at the start and at every
// reset. Its name in the core is its address, so messages name the list as the player knows it.
class FetchedList {
    constructor(address) {
        this.name = address;
    }

    // A reading that breaks off half-way.
    broken(error) {
        return new ListUnavailable('NoNetwork', error.message);
    }

    // The list's current bytes as a stream, with copy: where to keep this reading's, and findKept:
    // the copy kept at its last reading, looked up once, for a reading that breaks off or stops.
    // When the network cannot be reached, or the server does not answer in time, that copy instead,
    // with the time it was read (readAt). Without a copy, the page waits for the server's answer.
    async open() {
        const answer = requestedByThePage(this.name) ?? fetch(this.name, {cache: 'no-store'});
        let lookedUp;
        const findKept = () => (lookedUp ??= this.kept());
        let response;
        try {
            response = await answerOrGiveUp(answer, findKept);
        } catch {
            answer.then(late => late.body?.cancel(), () => {});
            const keptCopy = await findKept();
            if (keptCopy === null) {
                throw new ListUnavailable('NoNetwork');
            }
            return keptCopy;
        }
        if (!response.ok) {
            response.body?.cancel();
            throw new ListUnavailable(response.status === 404 ? 'NotFound' : 'ServerStatus',
                                      `${response.status} ${response.statusText}`.trim());
        }
        return {body: response.body, copy: new ListCopy(this.name), findKept};
    }

    // The copy kept at the list's last reading, or null.
    async kept() {
        const copy = await (await listCopies())?.match(this.name);
        return copy ? {body: copy.body, readAt: new Date(copy.headers.get(kReadAt))} : null;
    }
}

// The copy of a reading from the server, written as the bytes arrive and kept only once the game
// has taken the list; until then the copy of the last such reading stays.
class ListCopy {
    constructor(name) {
        const stream = new ReadableStream({start: controller => { this.controller = controller; }});
        const headers = {[kReadAt]: new Date().toISOString()};
        // Opening the copies may take a while in a new browser profile: the blocks wait in the stream.
        listCopies().then(copies => copies?.put(name, new Response(stream, {headers}))).catch(() => {});
    }

    add(block) {
        this.whileWritten(controller => controller.enqueue(block));
    }

    keep() {
        this.whileWritten(controller => controller.close());
    }

    drop() {
        this.whileWritten(controller => controller.error(new Error('the list was not taken')));
    }

    // A copy the browser has given up writing (its storage full, say) takes nothing more, and the
    // copy of the last reading stays; the game goes on.
    whileWritten(action) {
        try {
            action(this.controller);
        } catch {
            // the stream was cancelled by the cache
        }
    }
}

// A list file dropped onto the page, read from the file itself at the start and at every reset:
// as it is now, edits and all, where the browser hands the page the file itself (handle, a promise);
// elsewhere as it was dropped, which the browser refuses to read once the file has changed.
class DroppedList {
    constructor(file, handle) {
        this.name = file.name;
        this.file = file;
        this.handle = handle?.catch(() => null) ?? null;
    }

    async open() {
        const handle = await this.handle;
        if (handle?.kind === 'directory') {
            throw new ListUnavailable('NotReadable', 'it is a folder');
        }
        if (handle?.kind !== 'file') {
            return {body: this.file.stream()};
        }
        try {
            return {body: (await handle.getFile()).stream()};
        } catch (error) {
            throw new ListUnavailable(error.name === 'NotFoundError' ? 'NotFound' : 'NotReadable', error.message);
        }
    }

    broken() {
        return new ListUnavailable('NotReadable', 'it has changed or gone since it was dropped; reload the page and drop it again');
    }
}

// Feeds a stream's blocks to feed as they arrive, until its end or until feed returns false, which
// cancels the stream there. A stream that breaks off, or that stops while findKept() finds a copy
// to play instead (answerOrGiveUp), is the list's kind of unavailable, broken(error).
async function feedStream(body, feed, broken, findKept) {
    const reader = body.getReader();
    for (;;) {
        let block;
        try {
            block = await (findKept ? answerOrGiveUp(reader.read(), findKept) : reader.read());
        } catch (error) {
            reader.cancel().catch(() => {});
            throw broken(error);
        }
        if (block.done) {
            return true;
        }
        let taken;
        try {
            taken = feed(block.value);
        } catch (error) {
            await reader.cancel();  // not taken at all: the rest is not read either
            throw error;
        }
        if (!taken) {
            await reader.cancel();
            return false;
        }
    }
}

// ---- The sound cues ----

// The default tone as an audio buffer: a sine at half volume, faded in and out over 10 ms.
function toneBuffer({hertz, milliseconds, sampleRate}) {
    const frames = Math.floor(sampleRate * milliseconds / 1000);
    const fadeFrames = sampleRate / 100;
    const buffer = new AudioBuffer({length: frames, sampleRate});
    const samples = buffer.getChannelData(0);
    for (let i = 0; i < frames; ++i) {
        const fade = Math.min(1, i / fadeFrames, (frames - 1 - i) / fadeFrames);
        samples[i] = 0.5 * fade * Math.sin(2 * Math.PI * hertz * i / sampleRate);
    }
    return buffer;
}

// The cue files beside the page, each decoded once, played one at a time: a new cue cuts the one
// still sounding. A file that cannot be played gets the default tone.
class CueSounds {
    constructor({files, defaultTone}) {
        this.files = files;
        this.tone = defaultTone;
        this.buffers = null;
        this.latest = 0;
        this.context = null;
        this.sounding = null;
        // Browsers start sound only after a gesture: the first press of a key or a button starts it,
        // before that press reaches the game, so its cue is not lost.
        for (const type of ['pointerdown', 'keydown']) {
            addEventListener(type, () => this.audioContext(), {capture: true, once: true});
        }
    }

    // Decodes the cues and opens the audio context, which may keep a browser busy for a good part
    // of a second, once the board is on the screen, so that neither the board nor the first click
    // waits for them. The context starts running on that click.
    prepare() {
        requestAnimationFrame(() => setTimeout(() => {
            this.load();
            this.context ??= new AudioContext();
        }));
    }

    // The decoded cues by file name. Decoding needs no running audio context.
    load() {
        if (this.buffers === null) {
            const decoder = new OfflineAudioContext(1, 1, this.tone.sampleRate);
            this.buffers = new Map(this.files.map(file => [file, this.decode(decoder, file, this.tone)]));
        }
        return this.buffers;
    }

    async decode(decoder, file, tone) {
        try {
            const response = await fetch(file);
            if (!response.ok) {
                throw new Error(`HTTP status ${response.status}`);
            }
            return await decoder.decodeAudioData(await response.arrayBuffer());
        } catch (error) {
            console.warn(`tessary: warning: ${file} cannot be played (${error.message}); a default tone plays instead`);
            return toneBuffer(tone);
        }
    }

    audioContext() {
        this.context ??= new AudioContext();
        if (this.context.state === 'suspended') {
            this.context.resume();
        }
        return this.context;
    }

    play(file) {
        const cue = ++this.latest;
        this.load().get(file).then(buffer => {
            if (cue !== this.latest) {
                return;  // a later cue came while this one was still being decoded
            }
            this.sounding?.stop();
            const context = this.audioContext();
            this.sounding = new AudioBufferSourceNode(context, {buffer});
            this.sounding.connect(context.destination);
            this.sounding.start();
        });
    }
}

// ---- The window ----

function css([red, green, blue]) {
    return `rgb(${red}, ${green}, ${blue})`;
}

// A shade darker, as the desktop draws the edges of its controls.
function darker(rgb) {
    return css(rgb.map(channel => Math.round(channel / 2)));
}

function cssFont({family, points, weight}, fallbackFamily) {
    return `${weight} ${points}pt "${family}", "${fallbackFamily}"`;
}

// The record box, the item buttons and "Reset Game", placed, coloured and ordered for Tab by the
// shared layout, with the game's view of them.
class GameWindow {
    constructor(layout) {
        this.layout = layout;
        const {colours, fonts} = layout;
        document.title = layout.caption;
        form.style.width = `${layout.client.width}px`;
        form.style.height = `${layout.client.height}px`;
        for (const [name, rgb] of Object.entries(colours)) {
            form.style.setProperty(`--${name}`, css(rgb));
            form.style.setProperty(`--${name}-edge`, darker(rgb));
        }

        this.text1 = this.place(document.createElement('textarea'), layout.text1, fonts.text1);
        this.text1.id = 'Text1';
        this.text1.readOnly = true;
        this.text1.setAttribute('aria-label', 'Record');
        this.command1 = layout.command1.map((box, slot) => {
            const button = this.place(document.createElement('button'), box, fonts.command1);
            button.className = 'item';
            button.setAttribute('aria-label', itemButtonName(slot + 1));
            return button;
        });
        this.command2 = this.place(document.createElement('button'), layout.command2, fonts.command2);
        this.command2.id = 'Command2';
        this.command2.textContent = layout.resetCaption;

        // The document's order is the tab order.
        const tabIndex = new Map([[this.text1, layout.text1.tabIndex], [this.command2, layout.command2.tabIndex],
                                  ...this.command1.map((button, slot) => [button, layout.command1[slot].tabIndex])]);
        this.controls = [...tabIndex.keys()].sort((a, b) => tabIndex.get(a) - tabIndex.get(b));
        form.replaceChildren(...this.controls);
        this.fitToScreen();
        addEventListener('resize', () => this.fitToScreen());
    }

    place(control, box, font) {
        if (control instanceof HTMLButtonElement) {
            control.type = 'button';
        }
        Object.assign(control.style, {left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`,
                                      height: `${box.height}px`, font: cssFont(font, this.layout.fonts.fallbackFamily)});
        return control;
    }

    // Centred on whole pixels, and scaled down whole, keeping its proportions, where the screen is
    // smaller than the window.
    fitToScreen() {
        const {width, height} = this.layout.client;
        const scale = Math.min(1, innerWidth / width, innerHeight / height);
        const left = Math.max(0, Math.round((innerWidth - width * scale) / 2));
        const top = Math.max(0, Math.round((innerHeight - height * scale) / 2));
        Object.assign(form.style, {left: `${left}px`, top: `${top}px`, transform: scale < 1 ? `scale(${scale})` : ''});
        Object.assign(offlineLine.style, {left: `${left}px`, top: `${Math.round(top + height * scale)}px`,
                                          width: `${Math.round(width * scale)}px`});
    }

    // The line under the window that says the list is a copy kept from an earlier reading.
    showOffline(note) {
        offlineLine.textContent = note;
        offlineLine.hidden = note === '';
    }

    // An empty record and every item button enabled, as before the first game.
    clear() {
        this.setRecordText('');
        this.command1.forEach(button => { button.disabled = false; });
    }

    // The GameView of the core, which keeps what it has shown.
    setItemCaption(index, text) {
        const button = this.command1[index - 1];
        // Names are text, never markup.
        button.textContent = text;
        // An emptied button keeps a name, so a screen reader never meets a nameless button.
        if (text === '') {
            button.setAttribute('aria-label', itemButtonName(index));
        } else {
            button.removeAttribute('aria-label');
        }
    }

    setItemEnabled(index, enabled) {
        const button = this.command1[index - 1];
        // As on the desktop, the focus moves on to the next control when its own is disabled.
        if (!enabled && document.activeElement === button) {
            this.focusAfter(button);
        }
        button.disabled = !enabled;
    }

    focusAfter(control) {
        const start = this.controls.indexOf(control);
        for (let step = 1; step < this.controls.length; ++step) {
            const next = this.controls[(start + step) % this.controls.length];
            if (!next.disabled) {
                next.focus();
                return;
            }
        }
    }

    setRecordText(text) {
        this.text1.value = text;
        // The newest names are the ones the player looks for. An empty box has nothing to scroll,
        // and asking its height would lay out the page before the board is dealt.
        if (text !== '') {
            this.text1.scrollTop = this.text1.scrollHeight;
        }
    }
}

function itemButtonName(index) {
    return `Item button ${index}`;
}

// ---- The core ----

// The core has no memory left for what the page hands it. The core words it; the text here is for
// when even that fails.
class CoreOutOfMemory extends Error {
    constructor() {
        super('not enough memory');
    }
}

// The core's entry points for the page (web/bindings.cpp). Those that run the game return the
// message to show when it must end, empty on success. kinds: the core's numbers for the kinds of
// an unavailable list.
class Core {
    constructor(module, kinds) {
        this.module = module;
        this.encoder = new TextEncoder();
        this.kinds = kinds;
    }

    text(pointer) {
        return this.module.UTF8ToString(pointer);
    }

    // bytes into the core's buffer; returns their count.
    put(bytes) {
        const at = this.module._tessary_buffer(bytes.length);
        if (at === 0) {
            throw new CoreOutOfMemory();
        }
        this.module.HEAPU8.set(bytes, at);
        return bytes.length;
    }

    // A new game on the list named name, whose bytes are fed next.
    open(name) {
        return this.text(this.module._tessary_open(this.put(this.encoder.encode(name))));
    }

    // The next block of the list's bytes; false once the core has refused the list.
    feed(block) {
        return Boolean(this.module._tessary_feed(this.put(block)));
    }

    // The words for an error of the page's own, as the core words any failure; the error's own
    // text if the core cannot be reached.
    describePageError(error) {
        try {
            if (error instanceof CoreOutOfMemory) {
                return this.text(this.module._tessary_describe_out_of_memory());
            }
            return this.text(this.module._tessary_describe_page_error(this.put(this.encoder.encode(`${error.message}`))));
        } catch {
            return `${error.message}`;
        }
    }

    // The list fed again from its first byte: what was fed of it so far is forgotten.
    feedAgain() {
        this.module._tessary_feed_again();
    }

    unavailable({kind, detail}) {
        this.module._tessary_unavailable(this.kinds[kind], this.put(this.encoder.encode(detail)));
    }

    startGame() {
        return this.text(this.module._tessary_start_game());
    }

    judgeClick(index) {
        return this.text(this.module._tessary_judge_click(index));
    }

    clearGame() {
        return this.text(this.module._tessary_clear_game());
    }
}

// ---- The page ----

// The game on one list at a time, as the desktop window plays it. Loads, resets and drops take
// turns, since a list arrives some time after they are asked for; a click on an item button while
// one is under way is not taken, as the board it was aimed at is about to go. Each handler ends in
// the failure box when anything fails, and once it is up nothing else runs.
class Page {
    constructor(core, gameWindow, sounds) {
        this.core = core;
        this.gameWindow = gameWindow;
        this.sounds = sounds;
        core.module.page = {
            setItemCaption: (index, text) => gameWindow.setItemCaption(index, text),
            setItemEnabled: (index, enabled) => gameWindow.setItemEnabled(index, enabled),
            setRecordText: text => gameWindow.setRecordText(text),
            playCue: file => sounds.play(file),
        };
        this.list = null;
        this.ended = false;
        this.turns = Promise.resolve();
        this.turnsWaiting = 0;

        gameWindow.command1.forEach((button, slot) => {
            button.addEventListener('click', () => this.command1Click(slot + 1));
        });
        gameWindow.command2.addEventListener('click', () => this.command2Click());
    }

    drop(file, handle) {
        this.inTurn(() => this.load(new DroppedList(file, handle)));
    }

    // A new game on list, on a clear board. opening: the list's bytes, if already asked for.
    async load(list, opening = list.open()) {
        this.list = list;
        const failure = this.core.open(list.name);
        if (failure !== '') {
            return failure;
        }
        this.gameWindow.clear();
        const read = await this.read(list, opening);
        mark('list');
        return this.start(read);
    }

    command1Click(index) {
        if (this.turnsWaiting === 0) {
            this.attempt(() => this.core.judgeClick(index));
        }
    }

    // As on the desktop: the horn, the record emptied and the buttons enabled at once, then the list
    // read afresh and dealt.
    command2Click() {
        this.inTurn(async () => this.core.clearGame() || this.start(await this.read(this.list, this.list.open())));
    }

    inTurn(operation) {
        ++this.turnsWaiting;
        this.turns = this.turns.then(() => this.attempt(operation)).finally(() => --this.turnsWaiting);
    }

    // Runs a handler: a failure in the core's words, or any error of the page's own, ends the game.
    async attempt(operation) {
        if (this.ended) {
            return;
        }
        let failure;
        try {
            failure = await operation();
        } catch (error) {
            failure = this.core.describePageError(error);
        }
        if (failure) {
            this.fail(failure);
        }
    }

    // Feeds the core the list's current bytes, block by block as they arrive, and stops reading
    // once it has refused them. Returns where they came from: a copy to keep, or the time of the
    // kept copy they are. A reading from the server that breaks off or stops gives way to the kept
    // copy, as when the network cannot be reached, fed from its first byte.
    async read(list, opening) {
        let opened = {};
        try {
            opened = await opening;
            if (opened.body !== null) {
                await feedStream(opened.body, block => {
                    const taken = this.core.feed(block);
                    if (taken) {
                        opened.copy?.add(block);
                    }
                    return taken;
                }, error => list.broken(error), opened.findKept);
            }
        } catch (error) {
            opened.copy?.drop();
            if (!(error instanceof ListUnavailable)) {
                throw error;
            }
            const kept = await opened.findKept?.() ?? null;
            if (kept !== null) {
                this.core.feedAgain();
                return this.read(list, kept);
            }
            this.core.unavailable(error);
            return {};
        }
        return opened;
    }

    // The list fed, read and dealt by the core.
    start({copy = null, readAt = null}) {
        const failure = this.core.startGame();
        if (failure !== '') {
            copy?.drop();
            return failure;
        }
        copy?.keep();
        mark('dealt');
        this.gameWindow.showOffline(readAt === null ? '' : offlineNote(this.list.name, readAt));
        form.hidden = false;
        afterPaint(() => {
            this.sounds.prepare();
            keepOffline();
        });
        return '';
    }

    // The message in its box, and the end of the game: the board goes, and nothing runs again.
    fail(message) {
        this.ended = true;
        form.hidden = true;
        this.gameWindow.showOffline('');
        showFailure(message, this.gameWindow.layout.caption);
    }
}

// The quiet line under the window while the page plays a list kept from an earlier reading.
function offlineNote(address, readAt) {
    const file = decodeURIComponent(new URL(address).pathname.split('/').pop());
    const two = number => String(number).padStart(2, '0');
    const time = `${two(readAt.getHours())}:${two(readAt.getMinutes())}`;
    const today = readAt.toDateString() === new Date().toDateString();
    const when = today ? `at ${time}` : `on ${readAt.getFullYear()}-${two(readAt.getMonth() + 1)}-${two(readAt.getDate())} at ${time}`;
    return `offline: playing ${file} as read ${when}`;
}

// Takes list files dropped onto the page from the moment the script runs, as the browser would
// otherwise open one in place of the page. Returns the function that hands them to the game: the
// latest file dropped before then is handed over at once.
function takeDrops() {
    let take = null;
    let waiting = null;
    addEventListener('dragover', event => {
        if (event.dataTransfer.types.includes('Files')) {
            event.preventDefault();
        }
    });
    addEventListener('drop', event => {
        const file = event.dataTransfer.files[0];
        if (file) {
            event.preventDefault();
            // Asked for now: the browser gives the file itself only while the drop is handled.
            const handle = [...event.dataTransfer.items].find(item => item.kind === 'file')?.getAsFileSystemHandle?.();
            if (take !== null) {
                take(file, handle);
            } else {
                waiting = [file, handle];
            }
        }
    });
    return handler => {
        take = handler;
        if (waiting !== null) {
            take(...waiting);
        }
    };
}

// Runs action once the page has painted text, so that what it starts never delays the board.
function afterPaint(action) {
    new PerformanceObserver((entries, observer) => {
        if (entries.getEntriesByName('first-contentful-paint').length > 0) {
            observer.disconnect();
            setTimeout(action);
        }
    }).observe({type: 'paint', buffered: true});
}

// Keeps the page for offline use: its service worker keeps every file of this version once the
// board is on the screen (service-worker.js).
function keepOffline() {
    // Once kept, the browser itself looks for a new version at every visit.
    if (navigator.serviceWorker?.controller) {
        return;
    }
    navigator.serviceWorker?.register('service-worker.js').catch(error => console.warn(`tessary: warning: the page is not kept for offline use (${error.message})`));
}

// The message in a modal box, as the desktop shows it.
function showFailure(message, caption) {
    document.getElementById('FailureTitle').textContent = caption;
    document.getElementById('FailureMessage').textContent = message;
    if (!failureBox.open) {
        failureBox.showModal();
    }
}

// The steps of the load, as marks on the page's performance timeline (bench/web_bench.mjs reads them).
function mark(step) {
    performance.mark(`tessary:${step}`);
}

async function main() {
    mark('script');
    const giveDrops = takeDrops();
    let list = null;
    let refusal = '';
    try {
        list = listFromAddress(location.href);
    } catch (error) {
        refusal = error.message;
    }
    // The list and the core's wasm on their way (index.html started both), and the window built meanwhile.
    const opening = list?.open();
    opening?.catch(() => {});
    const compiling = takeStarted('core');
    const {layout, sounds, unavailable} = JSON.parse(document.getElementById('PageData').textContent);
    const gameWindow = new GameWindow(layout);
    mark('window');
    const compiled = await compiling;
    const module = await new Promise((resolve, reject) => {
        createTessaryCore({
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(compiled, imports).then(instance => receive(instance), reject);
                return {};
            },
        }).then(resolve, reject);
    });
    mark('core');
    const page = new Page(new Core(module, unavailable), gameWindow, new CueSounds(sounds));
    if (refusal !== '') {
        page.fail(refusal);
        return;
    }
    page.inTurn(() => page.load(list, opening));
    giveDrops((file, handle) => page.drop(file, handle));
}

main().catch(error => {
    console.error(error);
    showFailure(`the game could not be loaded (${error.message})`, 'Tessary');
});
