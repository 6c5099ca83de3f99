#pragma once
// One instance touched by a collision query, with the query's data about the touch.
class kCollisionInstance;

template <class T>
struct ktCollisionResult {
  kCollisionInstance* instance = nullptr;
  T data;
};
