// SDL 1.2 under emscripten backs every surface with a canvas, even the software
// surfaces SDL_ttf draws glyphs into, and it reads the page's canvas size for their
// clip rectangle. SDL_ttf writes every pixel of a glyph's surface itself, so its fill
// of the canvas beforehand can go nowhere. Under node there is no document: canvases
// whose drawing context does nothing are enough.
if (typeof document === 'undefined') {
  var nothingDone = new Proxy({}, {get: function () { return function () {}; }});
  globalThis.document = {
    createElement: function () {
      return {width: 0, height: 0, getContext: function () { return nothingDone; }};
    },
  };
}
Module['canvas'] = Module['canvas'] || document.createElement('canvas');
