#pragma once
// The failure text an object's set-up left, without the prefix and newline the object manager
// adds to it ("Game object NAME of archetype KIND: ... \n").
#include <string>

namespace objerrors {

inline std::string reason(std::string error) {
  const size_t at = error.find(": ");
  if (error.rfind("Game object ", 0) == 0 && at != std::string::npos) error.erase(0, at + 2);
  while (!error.empty() && error.back() == '\n') error.pop_back();
  return error;
}

}  // namespace objerrors
