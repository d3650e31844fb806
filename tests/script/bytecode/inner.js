exports.id = module.id + ':' + require('./leaf').v + ':' + module.id;
