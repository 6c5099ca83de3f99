#pragma once
// One instance per class, created and destroyed explicitly by its owner:
//   class kThing : public ktSingleton<kThing> { ... };
//   ktSingleton<kThing>::set(new (heap) kThing); ... ktSingleton<kThing>::destroy();
// get() is null outside that window.
template <class T>
class ktSingleton {
public:
  static T* get() { return s_pInstance; }
  static bool created() { return s_pInstance != nullptr; }
  static void set(T* instance) { s_pInstance = instance; }
  // Deletes the instance (through T's own delete) and clears it.
  static void destroy() {
    T* instance = s_pInstance;
    s_pInstance = nullptr;
    delete instance;
  }

  static inline T* s_pInstance = nullptr;
};
