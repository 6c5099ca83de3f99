#include "game/PropSystem/aPropElementSource.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

namespace aPropElementSource {

const kToken ELEMENT_KEY("propElement");
const kToken FILE_KEY("propXMLFile");

kPropElement* loadFile(const kToken& file, kiGameLevel& level) {
  kTokenPath path;
  path.set(file.str());
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  if (path.isEmpty() || animated == nullptr) return nullptr;
  return animated->loadPropElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                   kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"));
}

kPropElement* load(const kArchetypeRecord& record, const kToken& elementKey, const kToken& fileKey, kiGameLevel& level,
                   kString& error) {
  kElement* named = nullptr;
  if (!kRecordItems::readItem(record, elementKey, named, error)) return nullptr;
  if (named != nullptr && named->typeinfo().isKindOf(kPropElement::s_typeinfo)) return static_cast<kPropElement*>(named);
  kToken file;
  if (!kRecordItems::readItem(record, fileKey, file, error)) return nullptr;
  return loadFile(file, level);
}

kPropElement* load(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  return load(record, ELEMENT_KEY, FILE_KEY, level, error);
}

}  // namespace aPropElementSource
