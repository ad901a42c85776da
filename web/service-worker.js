// The page offline: this worker keeps the page's files as one set, named by the version of the
// site it was written for, and serves them from that set. The build writes the version and each
// file's SHA-256 below; a site with any file changed has a new worker, which the browser finds at
// the next visit. Lists are never kept here: the page reads them from the network first and keeps
// its own copies (tessary.js).
const kVersion = '@TESSARY_SITE_VERSION@';
const kFiles = new Map([
@TESSARY_SITE_FILES@]);
const kScope = new URL('./', location.href);
// A site may hold several copies of the game, each in a folder of its own, and the browser keeps
// the sets of all of them together: each set is named by its folder too (an address holds no
// space), and a worker only ever deletes its own folder's.
const kSetsOfThisFolder = `tessary-set ${kScope.href} `;
const kSet = kSetsOfThisFolder + kVersion;

function hex(buffer) {
    return [...new Uint8Array(buffer)].map(byte => byte.toString(16).padStart(2, '0')).join('');
}

// A file of this version, straight from the server (never from the HTTP cache), refused unless it
// is the very file the build summed: a web space caught half-way through an upload gives no set.
async function fetchFile(file, sum) {
    const response = await fetch(new URL(file, kScope), {cache: 'reload'});
    if (!response.ok) {
        throw new Error(`${file}: ${response.status} ${response.statusText}`);
    }
    const bytes = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== sum) {
        throw new Error(`${file} is not the file of version ${kVersion}`);
    }
    return new Response(bytes, {headers: {'Content-Type': response.headers.get('Content-Type') ?? ''}});
}

// The name of the newest complete set, kept where every version's worker reads it.
const kNewest = new URL('tessary-newest-set', kScope);
const kNotes = 'tessary-notes';

async function newestSet() {
    const note = await (await caches.open(kNotes)).match(kNewest);
    return note ? note.text() : kSet;
}

// The whole set, or none of it. Once whole, it is the newest: pages load from it from then on,
// whichever worker serves them, and this worker takes over as soon as the old one is idle.
addEventListener('install', event => {
    event.waitUntil((async () => {
        try {
            const responses = await Promise.all([...kFiles].map(([file, sum]) => fetchFile(file, sum)));
            const set = await caches.open(kSet);
            await Promise.all([...kFiles.keys()].map((file, i) => set.put(new URL(file, kScope), responses[i])));
        } catch (error) {
            await caches.delete(kSet);
            throw error;
        }
        await (await caches.open(kNotes)).put(kNewest, new Response(kSet));
        await skipWaiting();
    })());
});

// This folder's sets of older versions go; the lists' copies stay. Sets named by version alone
// come from the workers before folders named them, and may hold the files of other folders too:
// only this folder's files leave them.
addEventListener('activate', event => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(kSetsOfThisFolder) && name !== kSet) {
                await caches.delete(name);
            } else if (name.startsWith('tessary-set-')) {
                const set = await caches.open(name);
                const files = await set.keys();
                const ours = files.filter(({url}) => url.startsWith(kScope.href) && kFiles.has(url.slice(kScope.href.length)));
                await Promise.all(ours.map(request => set.delete(request)));
                if (ours.length === files.length) {
                    await caches.delete(name);
                }
            }
        }
    })());
});

// The set each page was loaded from, by client: a page's files all come from one set, even when a
// newer one is completed while it loads. A page this worker did not load takes the newest.
const setOfPage = new Map();

// The page (whatever list its address names) comes from the newest set, and its files from the set
// it came from; anything else, the lists among it, goes to the network as if there were no worker.
addEventListener('fetch', event => {
    const {request} = event;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== kScope.origin || !url.pathname.startsWith(kScope.pathname)) {
        return;
    }
    const path = url.pathname.slice(kScope.pathname.length);
    const page = request.mode === 'navigate' && (path === '' || path === 'index.html');
    const file = page ? 'index.html' : path;
    if (!kFiles.has(file) || (!page && url.search !== '')) {
        return;
    }
    event.respondWith((async () => {
        let name = page ? undefined : setOfPage.get(event.clientId);
        if (name === undefined) {
            name = await newestSet();
        }
        if (page) {
            setOfPage.set(event.resultingClientId, name);
        }
        const response = await caches.match(new URL(file, kScope), {cacheName: name});
        return response ?? fetch(request);
    })());
});
