// tsumiki-run for node: set up before the program starts.

// The font is the page's own, copied beside the runner; TSUMIKI_FONT still names another file.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var chosen = process.env['TSUMIKI_FONT'];
  ENV['TSUMIKI_FONT'] = chosen ? chosen : require('path').join(__dirname, 'tsumiki-run.ttf');
});

// node 18 and later have a fetch of their own, which this emscripten then takes for a browser's
// and tries on the .wasm file's path: it reads the file from the disk instead.
var fetch = undefined;
