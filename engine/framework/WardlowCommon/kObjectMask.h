#pragma once
// The categories of game objects: what collisions, attack targets, queries and object
// systems filter on. Names get their bits through ktTokenMask in order of first use.
#include "engine/framework/WardlowCommon/ktTokenMask.h"

class kObjectMask : public ktTokenMask<kObjectMask> {
 public:
  kObjectMask() = default;
  explicit kObjectMask(u32 word) : ktTokenMask<kObjectMask>(word) {}
};
