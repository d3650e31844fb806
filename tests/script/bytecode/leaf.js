module.exports = { v: 'leaf' };
