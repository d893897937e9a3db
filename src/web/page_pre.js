// The page's program, set up before it starts: its font, and its progress file kept in the
// browser's storage (localStorage, one entry per page address).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['TSUMIKI_FONT'] = '/font/tsumiki.ttf';
});

(function () {
  var progressFile = '/game/data/clearstage.txt';
  var storageKey = 'tsumiki-progress:' + location.pathname;

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;  // storage turned off: the progress lasts as long as the page
    }
  }

  // Called by the program before the game reads its progress file.
  Module['tsumikiRestoreProgress'] = function () {
    var store = storage();
    var kept = store && store.getItem(storageKey);
    if (kept === null || kept === undefined) return;
    // Whatever name the game folder gives the file, the browser's copy replaces it.
    try {
      FS.readdir('/game/data').forEach(function (name) {
        if (name.toLowerCase() === 'clearstage.txt') FS.unlink('/game/data/' + name);
      });
    } catch (e) {
      FS.mkdirTree('/game/data');
    }
    FS.writeFile(progressFile, kept);
  };

  // Called by the program each time it has written the progress file.
  Module['tsumikiProgressWritten'] = function () {
    var store = storage();
    if (!store) return;
    try {
      store.setItem(storageKey, FS.readFile(progressFile, {encoding: 'utf8'}));
    } catch (e) {
      console.warn('tsumiki: the progress could not be kept in the browser: ' + e);
    }
  };

  function saveNow() {
    if (Module['_tsumiki_save_progress']) Module['_tsumiki_save_progress']();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveNow();
  });
  window.addEventListener('pagehide', saveNow);
})();
