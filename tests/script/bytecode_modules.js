// Bytecode modules made by morlune-pack: nested requires restore require/exports/module.
var t = require('./assert');
var global = Function('return this')();

var outer = require('bc/outer');
t.eq(outer.seen, 'bc/outer|bc/outer|true|bc/inner:leaf:bc/inner|source:plain_module', 'each level sees its own');
t.eq(outer.helper(), 'stays local', 'module functions keep their scope');
t.eq(typeof global.topLevel, 'undefined', 'top-level declarations stay in the module');
t.eq(typeof global.exports + ' ' + typeof global.module, 'undefined undefined', 'globals restored after the outermost');
t.ok(require('bc/outer') === outer, 'modules are cached');

// A module that raises after setting exports: the error is reported, the require completes.
var broken = require('bc/broken');
t.eq(broken.partial, true, 'exports made before the error');
t.done();
