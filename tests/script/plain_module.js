// A source module required from a bytecode one (not a test by itself).
exports.kind = 'source:' + module.id;
