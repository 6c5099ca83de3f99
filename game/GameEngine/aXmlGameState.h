#pragma once
// The base of the states that can be made by name from an XML GameState entry (boot
// sequences and the other front-end files): type (the class name in this class's
// factory), name, translucent; further attributes belong to the class.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/GameEngine/aGameState.h"

class aXmlGameState : public aGameState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  // The family root of the states creatable from an entry. Its own name creates nothing,
  // so an entry of type "aXmlGameState" is skipped.
  static void* instantiate(kABCHeap&) { return nullptr; }
  static kFactory& getFactory() {
    static kFactory s_factory(nullptr);
    return s_factory;
  }

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  virtual void del() { delete this; }
  // Reads name (empty when absent) and translucent (false when absent); subclasses extend.
  virtual bool initialise(const kXmlElement& entry);
  using aGameState::initialise;

  // A new, initialised state of the entry's type on the heap, or null: no type, a type
  // never registered, or a state whose initialise failed (it is deleted). refused, when
  // given, is set true only in the last case: the type is known but its data is not usable.
  static aGameState* createXmlGameState(const kXmlElement* entry, kABCHeap& heap, bool* refused = nullptr);
};

K_DECLARE_REGISTER_FACTORY(aXmlGameState);
