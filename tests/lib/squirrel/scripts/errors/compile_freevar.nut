local x = 1;
local f = function() : (x) { x = 2; };
