-- A module for require: not a strategy, so loading it as one fails.
return { twice = function(x) return 2 * x end }
