// SPDX-License-Identifier: GPL-2.0-or-later
// Saved play in the browser: the documents folder lives in IndexedDB
// (IDBFS), read in before the game starts and written out after every save
// the game makes and whenever the page is hidden. When the browser refuses
// the storage the game still runs, and the page says that nothing is kept.
// One page at a time plays on it, as one copy does on the desktop.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const root = '/saved';
  ENV.XDG_DATA_HOME = root;
  FS.mkdir(root);
  // Said once each time the storage stops taking what is saved.
  const refused = () => Module.dialog.alert('Tillowby cannot keep its saved play',
    'This browser does not let Tillowby keep its saved play (its storage is turned off or full). ' +
    'The game works, and what was kept before stays, but what is made now is lost when the page closes.', ['OK']);
  try {
    FS.mount(IDBFS, {}, root);
  } catch (e) {
    refused();
    return;
  }
  let writing = false, again = false, failed = false;
  const flush = () => {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, (err) => {
      writing = false;
      // What is in memory stays; the next save tries again.
      if (err && !failed) refused();
      failed = !!err;
      if (again) { again = false; flush(); }
    });
  };
  // A save is a write, a rename into place or a removal under the folder:
  // each is written out once the frame that made it is done.
  let queued = false;
  const changed = (path) => {
    if (typeof path !== 'string' || !path.startsWith(root + '/') || queued) return;
    queued = true;
    setTimeout(() => { queued = false; flush(); }, 0);
  };
  const close = FS.close;
  FS.close = (stream) => {
    const path = stream && stream.path, wrote = stream && (stream.flags & 3) !== 0;
    const result = close(stream);
    if (wrote) changed(path);
    return result;
  };
  for (const name of ['rename', 'unlink', 'rmdir', 'mkdir']) {
    const original = FS[name];
    FS[name] = (path, ...rest) => {
      const result = original(path, ...rest);
      changed(typeof path === 'string' && !path.startsWith('/') ? FS.cwd() + '/' + path : path);
      return result;
    };
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') flush(); });
  window.addEventListener('pagehide', flush);
  holdSavedPlay();
  addRunDependency('saved-play');
  FS.syncfs(true, (err) => {
    if (err) { failed = true; refused(); }
    removeRunDependency('saved-play');
  });
});

// A second tab would write its saves over the first's: the game starts only
// while this page holds the lock on the saved play, which it keeps until it
// closes. One that waits says so, and starts once the other page closes.
// (Browsers without the Web Locks API start at once.)
function holdSavedPlay() {
  if (!navigator.locks) return;
  addRunDependency('saved-play-lock');
  // A reload's old page lets go a moment after the new one asks.
  const notice = setTimeout(() => Module.dialog.alert('Tillowby is already running',
    'Tillowby is already open in another tab or window of this browser, with the same saved play.\n\n' +
    'Use the game that is open, or close it: this page starts then.', ['OK']), 1500);
  navigator.locks.request('tillowby-saved-play', () => {
    clearTimeout(notice);
    removeRunDependency('saved-play-lock');
    return new Promise(() => {});
  });
}
