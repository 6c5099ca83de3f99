const C = [1];
