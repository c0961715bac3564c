'use strict';
// One tab at a time owns the saved game. The game's files live in memory and are copied to the
// browser's storage (IndexedDB) after every commit; two tabs copying their own files would each
// write the other's progress away, best score included. So a tab reads the storage and starts the
// game only once it holds the "tessel-save" Web Lock, and only the holder copies anything back.
//
// A second tab shows that the game is open elsewhere and offers to play here. Taking over asks
// the owner, on a BroadcastChannel, to yield: it saves as at a focus loss, waits until its files
// are in storage, stops its game and lets the lock go; the new tab then reads what it wrote. An
// owner that does not answer (a frozen tab) has the lock taken from it after a few seconds. A tab
// that lost the lock never writes again; playing there reloads it, to read the newest save.
//
// Use: TesselSaveOwner.start() before the program loads; Module.preRun gets readStorage, and the
// game calls Module.tesselPersist() after each commit.
const TesselSaveOwner = (() => {
  const LOCK = 'tessel-save';
  const TAKE_OVER = 'tessel-take-over';  // sessionStorage: this tab reloads to take over
  const NOTICE_AFTER_MS = 500;  // a reload's own previous page lets the lock go within this
  const STEAL_AFTER_MS = 3000;

  let owned = false;
  let loaded = false;  // the storage has been read into memory: copying back is safe
  let onOwner = null;
  let releaseLock = null;
  let waitingRequest = null;
  let yielding = false;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;

  // --- the notice of a tab that does not own the save
  let notice = null;
  function showNotice(text, button) {
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'tessel-elsewhere';
      notice.setAttribute('role', 'dialog');
      notice.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:24px;padding:24px;text-align:center;' +
        'background:#1b1f3a;color:#fff;font:bold 20px sans-serif';
      notice.append(document.createElement('p'), document.createElement('button'));
      notice.lastChild.style.cssText = 'font:bold 20px sans-serif;padding:14px 28px;border:0;' +
        'border-radius:12px;background:#38b95b;color:#fff';
      notice.lastChild.addEventListener('click', takeOver);
      document.body.appendChild(notice);
    }
    notice.firstChild.textContent = text;
    notice.lastChild.textContent = button || '';
    notice.lastChild.hidden = !button;
  }
  function hideNotice() {
    if (notice) notice.remove();
    notice = null;
  }

  // --- the lock
  function granted() {
    console.debug('Tessel: this tab owns the saved game');
    owned = true;
    waitingRequest = null;
    hideNotice();
    const start = onOwner;
    onOwner = null;
    if (start) start();
    return new Promise((resolve) => { releaseLock = resolve; });
  }

  function lost() {
    console.debug('Tessel: the saved game is another tab\'s now');
    owned = false;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    showNotice('Tessel is open in another tab.', 'Play here');
  }

  function request(options) {
    let held = false;
    const take = () => {
      held = true;
      return granted();
    };
    return navigator.locks.request(LOCK, options, take).catch((error) => {
      // The lock this request held was taken by a tab that gave up waiting for this one. (A
      // wait given up here rejects too, maybe after a later request got the lock: not a loss.)
      if (held && owned) lost();
      else if (error.name !== 'AbortError') console.error('Tessel: the save lock failed:', error);
    });
  }

  // Queues this tab for the lock: it gets it when the owner closes, yields or is stolen from.
  function queue() {
    const abort = new AbortController();
    waitingRequest = abort;
    request({ signal: abort.signal });
  }

  function askOwnerToYield() {
    showNotice('Taking over from the other tab…');
    if (channel) channel.postMessage('yield');
    setTimeout(() => {
      const abort = waitingRequest;
      if (owned || abort === null) return;
      waitingRequest = null;
      abort.abort();
      request({ steal: true });
    }, STEAL_AFTER_MS);
  }

  function takeOver() {
    if (owned) return;
    if (releaseLock === null) {
      // Never owned here: the game has not started, and starts from the owner's last save.
      askOwnerToYield();
      return;
    }
    // Owned before: this tab's game holds an old state; a fresh page reads the newest.
    sessionStorage.setItem(TAKE_OVER, '1');
    location.reload();
  }

  // The owner, asked by another tab: save, let the copy finish, then hand the lock over.
  function yieldToOtherTab() {
    if (!owned || yielding) return;
    yielding = true;
    if (Module._tessel_page_visibility) Module._tessel_page_visibility(0);
    persist(() => {
      lost();
      const release = releaseLock;
      releaseLock = () => {};
      release();
    });
  }

  // --- storage
  let syncing = false;
  let again = false;
  let afterNext = [];

  // Copies the in-memory files to the browser's storage, if this tab owns them; calls that come
  // while a copy runs are folded into one more copy. `done` (optional) runs after a copy that
  // began after this call.
  function persist(done) {
    if (!owned || !loaded) {
      if (done) done();
      return;
    }
    if (done) afterNext.push(done);
    if (syncing) {
      again = true;
      return;
    }
    copy();
  }

  function copy() {
    syncing = true;
    again = false;
    const waiting = afterNext;
    afterNext = [];
    FS.syncfs(false, (error) => {
      if (error) console.error('Tessel: saving to browser storage failed:', error);
      waiting.forEach((done) => done());
      if (again && owned) {
        copy();
      } else {
        syncing = false;
        const rest = afterNext;
        afterNext = [];
        rest.forEach((done) => done());
      }
    });
  }

  // Module.preRun: mounts the data folder and holds the start until this tab owns the save and
  // has read it.
  function readStorage() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('tessel-storage');
    const read = () => FS.syncfs(true, (error) => {
      // Copying back after a failed read would write the empty folder over the stored save: this
      // tab then plays without saving.
      if (error) console.error('Tessel: saved data unreadable; this tab saves nothing:', error);
      else console.debug('Tessel: saved data read');
      loaded = !error;
      // A tab that yielded while it read never starts its game.
      if (owned) removeRunDependency('tessel-storage');
    });
    if (owned) read();
    else onOwner = read;
  }

  function start() {
    Module.tesselPersist = () => persist();
    if (!navigator.locks) {
      // No Web Locks (an insecure address): this tab writes as if it were the only one.
      console.debug('Tessel: no Web Locks here: a second tab could write over this one\'s save');
      owned = true;
      return;
    }
    if (channel) channel.onmessage = (event) => { if (event.data === 'yield') yieldToOtherTab(); };
    queue();
    if (sessionStorage.getItem(TAKE_OVER) === '1') {
      sessionStorage.removeItem(TAKE_OVER);
      askOwnerToYield();
    } else {
      setTimeout(() => {
        if (!owned && !notice) showNotice('Tessel is open in another tab.', 'Play here');
      }, NOTICE_AFTER_MS);
    }
  }

  return { start, readStorage, persist };
})();
