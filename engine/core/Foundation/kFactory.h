#pragma once
// Creation of objects by class name. Every creatable class has its own factory, chained to
// its base class's factory; registering a class puts it in its own factory and in every
// factory up the chain, so a base factory can create every class registered below it.
// The first registration of a name wins.
#include <new>

#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"

class kFactory {
public:
  typedef void* (*tCreateFn)(kABCHeap& heap);

  explicit kFactory(kFactory* parent = nullptr) : m_registry(), m_pParent(parent) {}
  ~kFactory() = default;
  kFactory(const kFactory&) = delete;
  kFactory& operator=(const kFactory&) = delete;

  // Registers a creator under a name here and in every parent factory; a null creator is
  // ignored, and a name already present keeps its first creator.
  void reg(const kToken& name, tCreateFn create);
  // A new object of the class registered under the name in this factory, or null.
  void* create(const kToken& name, kABCHeap& heap) const;

  kFactory* getParent() const { return m_pParent; }

private:
  ktArrayMap<kToken, tCreateFn> m_registry;
  kFactory* m_pParent;
};

// Allocates T in the heap (alignment 16) and constructs it; null when the heap is exhausted.
template <class T>
void* kFactoryInstantiate(kABCHeap& heap) {
  void* memory = kMemorySystem::malloc(static_cast<u32>(sizeof(T)), alignof(T) > 16 ? alignof(T) : 16, heap);
  if (memory == nullptr) return nullptr;
  return ::new (memory) T();
}

// In the class body of a creatable class whose base class has no factory.
#define K_DECLARE_ROOT_FACTORY(Class)                                              \
public:                                                                            \
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<Class>(heap); } \
  static kFactory& getFactory() {                                                  \
    static kFactory s_factory(nullptr);                                            \
    return s_factory;                                                              \
  }

// In the class body of a creatable class derived from a creatable Base. The base's
// factory is made first, so it outlives this one at exit.
#define K_DECLARE_FACTORY(Class, Base)                                             \
public:                                                                            \
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<Class>(heap); } \
  static kFactory& getFactory() {                                                  \
    static kFactory s_factory(&Base::getFactory());                                \
    return s_factory;                                                              \
  }

// The same for abstract classes: their factories hold the classes below them, but their
// own instantiate makes nothing, so registering them adds no creator.
#define K_DECLARE_ABSTRACT_ROOT_FACTORY(Class)                                     \
public:                                                                            \
  static void* instantiate(kABCHeap&) { return nullptr; }                          \
  static kFactory& getFactory() {                                                  \
    static kFactory s_factory(nullptr);                                            \
    return s_factory;                                                              \
  }

// At namespace scope: declares registerFactory_Class().
#define K_DECLARE_REGISTER_FACTORY(Class) void registerFactory_##Class()

// At namespace scope in one source file: defines registerFactory_Class(), which registers
// the class's name with its instantiate in its own factory (and so up the chain).
#define K_IMPLEMENT_REGISTER_FACTORY(Class)                                        \
  void registerFactory_##Class() { Class::getFactory().reg(kToken(kStaticString(#Class)), &Class::instantiate); }
