exports.partial = true;
throw new Error('raised by a bytecode module');
