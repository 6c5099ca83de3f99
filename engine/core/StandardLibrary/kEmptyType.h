#pragma once
// The value type of hash maps and array maps used as sets.
struct kEmptyType {};
