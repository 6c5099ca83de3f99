// Throwing a value that is not a string.
print("start\n");
throw 123;
