'use strict';
// Loads this build's program and keeps the site for offline visits.
//
// The program lives in the build's own folder (its name is in the page's "tessel-build" meta,
// written by the build), and the runtime is told to fetch tessel.wasm and tessel.data from there
// too. Call after `Module` is defined and before anything else loads the program.
(() => {
  const build = document.querySelector('meta[name="tessel-build"]').content;
  Module.locateFile = (path) => `${build}/${path}`;
  const program = document.createElement('script');
  program.src = `${build}/tessel.js`;
  document.body.appendChild(program);

  // The service worker is registered once the page has loaded: its first caching then reuses
  // what the page fetched instead of downloading the site a second time beside it.
  if ('serviceWorker' in navigator) {
    addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((error) =>
        console.error('Tessel: the offline copy of the game could not be set up:', error));
    });
  } else {
    console.debug('Tessel: no service worker here (an insecure address?): no offline play');
  }

  // Browsers evict the storage of sites they judge unimportant when space runs short; a saved
  // game must not go that way.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted()
      .then((already) => already || navigator.storage.persist())
      .then((granted) => console.debug(`Tessel: saved games kept for good: ${granted}`))
      .catch((error) => console.debug('Tessel: persistent storage not asked:', error));
  }
})();
