local x = 0779;
