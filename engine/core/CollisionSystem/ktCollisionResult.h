#pragma once
// One hit of a collision query: the query's record of the hit and the instance hit.
class kCollisionInstance;

template <class T>
struct ktCollisionResult {
  T data;
  kCollisionInstance* instance = nullptr;
};
