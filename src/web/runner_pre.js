// tsumiki-run for node: set up before the program starts.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The program's environment is the one node was started with, as the native runner's is its
  // own: emscripten would give it a made-up one (USER=web_user, HOME=/home/web_user, LANG, ...)
  // in which TSUMIKI_LANGUAGE and the rest of the caller's settings never arrive. A made-up
  // name the caller did not set is left unset (undefined removes it).
  var made = ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'];
  for (var i = 0; i < made.length; i++) {
    if (!(made[i] in process.env)) ENV[made[i]] = undefined;
  }
  for (var name in process.env) ENV[name] = process.env[name];
  // The font is the page's own, copied beside the runner; TSUMIKI_FONT still names another file.
  var chosen = process.env['TSUMIKI_FONT'];
  ENV['TSUMIKI_FONT'] = chosen ? chosen : require('path').join(__dirname, 'tsumiki-run.ttf');
});

// node 18 and later have a fetch of their own, which this emscripten then takes for a browser's
// and tries on the .wasm file's path: it reads the file from the disk instead.
var fetch = undefined;
