#include "game/MiscZoneSystem/aZoneBase.h"

const kFrameworkTypeInfo aZoneBase::s_typeinfo = {"aZoneBase", &kGameObject::s_typeinfo};

void aZoneBase::send(kGameObject& target, const char* name, const kMessageVariantArray& arguments) {
  target.processMessage(kToken(name), arguments);
}
