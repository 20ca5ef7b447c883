// The page's file system, made before the game starts, and the audio worklet's processor.
//
// /game is the game's folder and the folder it starts in. It lives on IndexedDB (IDBFS), so what
// the game writes under it (in home/ the player's files: highscores, the saved game, replays; in
// config/ the settings) is still there after a reload. The bundled data (--preload-file into /bundle/data)
// are linked into /game/data and never copied to IndexedDB: a new build's data replace the old
// at once. Every whole-file write ends in a rename, and every deletion in an unlink: each one
// starts a copy to IndexedDB, and a file written is also held in local storage until that copy
// is done, so that a reload or a closed tab right after a save still finds it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  ENV['MARIVOLE_HOME'] = '/game/home';
  ENV['XDG_CONFIG_HOME'] = '/game/config';
  FS.mkdir('/game');
  FS.mount(IDBFS, {}, '/game');

  // The links to the bundled data are the page's, not the player's.
  var localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = function(mount, callback) {
    localSet(mount, function(error, set) {
      if (!error) {
        for (var path in set.entries) {
          if (FS.isLink(FS.lstat(path).mode))
            delete set.entries[path];
        }
      }
      callback(error, set);
    });
  };

  // A closing page gets no time to finish a copy to IndexedDB, which takes several steps. So each
  // player file written is also kept in the page's local storage, which is written at once,
  // until a copy to IndexedDB begun after the write has finished; a page that starts with such
  // a file left over puts it back first.
  var pendingPrefix = 'marivole-pending:';
  var writes = 0;       // whole-file writes so far
  var pending = {};     // path: the write that left it only in local storage
  function keepPending(path) {
    try {
      var bytes = FS.readFile(path);
      if (bytes.length > 262144)
        return;
      var text = '';
      for (var i = 0; i < bytes.length; i++)
        text += String.fromCharCode(bytes[i]);
      localStorage.setItem(pendingPrefix + path, btoa(text));
      pending[path] = writes;
    } catch (e) {
      // No local storage, or it is full: IndexedDB alone keeps the file.
    }
  }
  function dropPending(path) {
    delete pending[path];
    try {
      localStorage.removeItem(pendingPrefix + path);
    } catch (e) {
    }
  }
  // Only the player's own folders, by a plain path: nothing else is ever put back.
  function playerPath(path) {
    return path == PATH.normalize(path) &&
           (path.indexOf('/game/home/') == 0 || path.indexOf('/game/config/') == 0);
  }
  // A copy that cannot be read back (damaged, or not a player file) is dropped with a word on the
  // console; the others are still put back.
  function restorePending() {
    var keys = [];
    try {
      for (var i = 0; i < localStorage.length; i++) {
        var key = localStorage.key(i);
        if (key && key.indexOf(pendingPrefix) == 0)
          keys.push(key);
      }
    } catch (e) {
      return;   // no local storage: nothing was kept there
    }
    var restored = false;
    keys.forEach(function(key) {
      var path = key.substring(pendingPrefix.length);
      try {
        if (!playerPath(path))
          throw 'not a player file';
        var text = atob(localStorage.getItem(key));
        var bytes = new Uint8Array(text.length);
        for (var j = 0; j < text.length; j++)
          bytes[j] = text.charCodeAt(j);
        FS.mkdirTree(PATH.dirname(path));
        FS.writeFile(path, bytes);
        pending[path] = 0;
        restored = true;
      } catch (e) {
        console.warn('marivole: a copy of ' + path + ' kept while the page closed is dropped: ' + e);
        dropPending(path);
      }
    });
    if (restored)
      syncPlayerFiles();
  }

  var syncing = false, again = false;
  Module['playerFileSyncs'] = 0;
  function syncPlayerFiles() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var upTo = writes;
    FS.syncfs(false, function(error) {
      syncing = false;
      if (error) {
        console.error('marivole: the player files cannot be kept: ' + error);
      } else {
        Module['playerFileSyncs']++;
        for (var path in pending)
          if (pending[path] <= upTo)
            dropPending(path);
      }
      if (again) {
        again = false;
        syncPlayerFiles();
      }
    });
  }
  // The whole path of a file under /game (the game's and the player's), else null.
  function underGame(path) {
    try {
      var full = FS.lookupPath(path, {follow: false}).path;
      return full.indexOf('/game/') == 0 ? full : null;
    } catch (e) {
      return null;
    }
  }
  var rename = FS.rename, unlink = FS.unlink;
  FS.rename = function(from, to) {
    rename(from, to);
    var full = underGame(to);
    if (full) {
      writes++;
      keepPending(full);
      syncPlayerFiles();
    }
  };
  FS.unlink = function(path) {
    var full = underGame(path);
    unlink(path);
    if (full) {
      dropPending(full);
      syncPlayerFiles();
    }
  };

  addRunDependency('player-files');
  FS.syncfs(true, function(error) {
    if (error)
      console.error('marivole: the saved player files cannot be read: ' + error);
    restorePending();
    removeRunDependency('player-files');
  });
});

// Run just before main, when the bundled files are all in place.
Module['preRun'].push(function() {
  addOnPreMain(function() {
    if (!FS.analyzePath('/game/data').exists)
      FS.mkdir('/game/data');
    FS.readdir('/bundle/data').forEach(function(name) {
      if (name == '.' || name == '..')
        return;
      // The page's data arrive LZ4-compressed and are unpacked here once into plain files: the
      // nodes LZ4 leaves behind do not act as files everywhere the game needs them to.
      var bundled = '/bundle/data/' + name;
      var bytes = FS.readFile(bundled);
      FS.unlink(bundled);
      FS.writeFile(bundled, bytes);
      var link = '/game/data/' + name;
      if (FS.analyzePath(link).exists || FS.analyzePath(link, true).exists)
        FS.unlink(link);
      FS.symlink('/bundle/data/' + name, link);
    });
    FS.chdir('/game');
  });
});

// The audio worklet's processor (engine/platform/web/web_audio.cpp): it plays the interleaved
// blocks the page mixes for it, silence when none is left, and asks for another block whenever
// it has finished one.
Module['audioWorkletSource'] = '(' + function() {
  class MarivoleOutput extends AudioWorkletProcessor {
    constructor() {
      super();
      this.blocks = [];
      this.offset = 0;
      this.port.onmessage = (event) => this.blocks.push(event.data);
    }
    process(inputs, outputs) {
      var left = outputs[0][0], right = outputs[0][1];
      for (var i = 0; i < left.length; i++) {
        var block = this.blocks[0];
        if (!block) {
          left[i] = right[i] = 0;
          continue;
        }
        left[i] = block[this.offset];
        right[i] = block[this.offset + 1];
        this.offset += 2;
        if (this.offset >= block.length) {
          this.blocks.shift();
          this.offset = 0;
          this.port.postMessage(0);
        }
      }
      return true;
    }
  }
  registerProcessor('marivole-output', MarivoleOutput);
}.toString() + ')()';
