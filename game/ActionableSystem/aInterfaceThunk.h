#pragma once
// The getThunk answer of a game object for one of its interface bases: the distance from the
// object's kGameObject part to the interface part.
#include "engine/framework/GameObjectSystem/kGameObject.h"

template <class I, class T>
s32 aInterfaceThunk(const T& object) {
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(&object)) -
                          reinterpret_cast<const char*>(static_cast<const kGameObject*>(&object)));
}
