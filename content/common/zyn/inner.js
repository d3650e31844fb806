// The module loader every game package ships ("zyn/inner"). It gives the
// scripts a CommonJS-style require(): module ids are paths relative to the
// workspace ("ui/LoadingView"), "./" and "../" resolve against the requiring
// module's folder, every module runs once and is cached, and cycles see the
// exports made so far. The host's __msearch reads a module: for source it
// returns the text, which is compiled here as the module body; for bytecode
// it runs the module itself with the globals require/exports/module set, and
// returns nothing.
(function (global) {
  var cache = {};

  function dirOf(id) {
    var i = id.lastIndexOf('/');
    return i < 0 ? '' : id.substring(0, i);
  }

  function resolve(fromId, id) {
    var parts = [];
    if (id.charAt(0) === '.') {
      var base = dirOf(fromId);
      if (base.length > 0) parts = base.split('/');
    }
    var segs = id.split('/');
    for (var i = 0; i < segs.length; i++) {
      var s = segs[i];
      if (s === '' || s === '.') continue;
      if (s === '..') {
        if (parts.length === 0) throw new Error('module id leaves the workspace: ' + id);
        parts.pop();
      } else {
        parts.push(s);
      }
    }
    if (parts.length === 0) throw new Error('empty module id: ' + id);
    return parts.join('/');
  }

  function makeRequire(fromId) {
    function require(id) {
      if (typeof id !== 'string') throw new Error('require needs a module id string');
      var full = resolve(fromId, id);
      var cached = cache[full];
      if (cached) return cached.exports;
      var module = { id: full, exports: {}, loaded: false };
      cache[full] = module;
      var childRequire = makeRequire(full);
      var ok = false;
      try {
        var src = __msearch(full, childRequire, module.exports, module);
        if (typeof src === 'string') {
          var body = new Function('require', 'exports', 'module', src);
          body.call(module.exports, childRequire, module.exports, module);
        }
        ok = true;
      } finally {
        if (!ok) delete cache[full];  // a failed module can be required again
      }
      module.loaded = true;
      return module.exports;
    }
    require.resolve = function (id) { return resolve(fromId, id); };
    require.cache = cache;
    return require;
  }

  global.require = makeRequire('');
  global.exports = undefined;
  global.module = undefined;
})(this);
