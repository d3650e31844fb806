// Compiled to bytecode by the build; required as "bc/outer".
var before = module.id;
var inner = require('./inner');
var src = require('../plain_module');
exports.seen = [before, module.id, exports === module.exports, inner.id, src.kind].join('|');
var topLevel = 'stays local';
function helper() { return topLevel; }
exports.helper = helper;
