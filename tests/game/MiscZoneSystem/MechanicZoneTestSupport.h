#pragma once
// The mechanic zones in tests (conveyor, material, fountain, jump, boss, ambient change): a
// level whose world also loads props, visitors that are conveyable material listeners and
// note their messages with arguments, and kinds placed with their creation error kept.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/MiscZoneSystem/aConveyorZone.h"
#include "game/MiscZoneSystem/aMaterialZone.h"
#include "game/MiscZoneSystem/aMiscZones.h"
#include "game/MiscZoneSystem/aiConveyable.h"
#include "game/MiscZoneSystem/aiMaterialListener.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/game/PropSystem/PropTestSupport.h"

namespace mechanictest {

// A character double: conveyed only while grounded, notes displacements, materials as
// "+name(priority)" and "-name(priority)", and messages as "name(args)".
class Visitor : public zonetest::Toucher, public aiConveyable, public aiMaterialListener {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiConveyable")) return aInterfaceThunk<aiConveyable>(*this);
    if (name != nullptr && kToken(name) == kToken("aiMaterialListener"))
      return aInterfaceThunk<aiMaterialListener>(*this);
    return Toucher::getThunk(name);
  }
  bool canBeGroundConveyed() const override { return grounded; }
  void convey(const kVectorF3& displacement) override { moved.push_back(displacement); }
  void enterMaterialZone(const kToken& material, const float& priority) override {
    materials.push_back("+" + std::string(material.str()) + "(" + number(priority) + ")");
  }
  void exitMaterialZone(const kToken& material, const float& priority) override {
    materials.push_back("-" + std::string(material.str()) + "(" + number(priority) + ")");
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < arguments.getCount(); ++i)
      text += (i > 0 ? "," : "") + statetest::argumentText(arguments[i]);
    messages.push_back(text + ")");
    return Toucher::processMessage(name, arguments);
  }
  template <class T>
  static std::vector<T> take(std::vector<T>& from) {
    std::vector<T> out;
    out.swap(from);
    return out;
  }
  static std::string number(float f) { return statetest::argumentText(kMessageVariant(f)); }

  bool grounded = true;
  std::vector<kVectorF3> moved;
  std::vector<std::string> materials;
  std::vector<std::string> messages;
};

class VisitorArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(VisitorArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Visitor>(*this, record, error);
  }
};

typedef std::vector<std::pair<std::string, std::string>> tItems;

// The lines of the items, leaving out the one named `without`.
inline std::string lines(const tItems& items, const std::string& without = "") {
  std::string text;
  for (const auto& item : items)
    if (item.first != without) text += item.second + "\n";
  return text;
}

class MechanicZoneFixture : public levelzonetest::LevelZoneFixture {
 protected:
  void SetUp() override {
    LevelZoneFixture::SetUp();
    world.registerWorldableSystem(proptest::animatedSystem());
    registerFactory_aConveyorZoneArchetype();
    registerFactory_aMaterialZoneArchetype();
    registerFactory_aFountainZoneArchetype();
    registerFactory_aJumpZoneArchetype();
    registerFactory_aBossZoneArchetype();
    registerFactory_aAmbientChangeZoneArchetype();
    VisitorArchetype::getFactory().reg(kToken("VisitorArchetype"), &VisitorArchetype::instantiate);
    owner.add("Visitor", "inherits Thing;\noverride string typeName = \"Visitor\";\n");
  }
  // A zone kind: the trigger volume's items, the type and the given lines.
  void kind(const char* name, const char* typeName, const std::string& items) {
    owner.add(name, (std::string("inherits Zone;\noverride string typeName = \"") + typeName + "\";\n" + items).c_str());
  }
  // Places an object of the kind; null with lastError (without its object prefix) on failure.
  template <class T = kGameObject>
  T* make(const char* archetype, const char* name, const kTransform& where = objtest::at(0.0f),
          const std::map<std::string, kDDFVariant>& values = {}) {
    if (!m_started) {
      start();
      m_started = true;
    }
    T* made = dynamic_cast<T*>(levelzonetest::placeObject(*records, manager, archetype, name, ++m_ids, where, values,
                                                          lastError));
    if (made != nullptr) events.objectNames[made->getID()] = name;
    return made;
  }
  // The zone's tick with the visitors touching it.
  void tickWith(aZoneBase& zone, const std::vector<Visitor*>& touching, float dt = 0.5f) {
    for (Visitor* v : touching) zonetest::touch(zone.getTriggerZone(), *v);
    zone.tick(dt);
  }
  s32 instanceCount() {
    world.flushSceneDatabase();
    ktArray<kInstance*> instances;
    world.getSceneDatabase().getInstanceList(instances);
    return instances.getCount();
  }

  std::string lastError;
  int m_ids = 100;

 private:
  bool m_started = false;
};

}  // namespace mechanictest
