// Raises at module level: `morlune exec` must end with status 3 and the error on stderr.
var x = null;
x.boom();
