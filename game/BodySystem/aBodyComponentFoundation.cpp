#include "game/BodySystem/aBodyComponentFoundation.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"
#include "game/BodySystem/aBodyComponent.h"

const kToken aBodyPartFoundation::UNINITIALISED_STRING("UNINITIALISED");
const kToken aBodyComponentFoundation::DEFAULT_MESSAGE_NAME("bc_defaultHit");
const kTokenPath aBodyComponentFoundation::DEFAULT_CREATING_FILENAME(kString("CREATING FILE UNINITIALISED"));
const kToken aBodyComponentFoundation::DEFAULT_PRIMARY_BODY_PART_NAME("PRIMARY NAME UNINITIALISED");
const kColour aBodyComponentFoundation::DEFAULT_BODY_PART_COLOUR_FLASH_COLOUR(1.0f, 0.0f, 0.0f, 1.0f);

namespace {
// Element, attribute and keyword names of body data files.
const char* const TAG_INHERIT = "Inherit";
const char* const TAG_COLLISION_MASK = "CollisionMask";
const char* const TAG_COLLIDES_WITH = "CollidesWith";
const char* const TAG_BODY_PARTS = "BodyParts";
const char* const TAG_BODY_PART = "BodyPart";
const char* const TAG_NAME = "Name";
const char* const TAG_ATTACHMENT_BONE = "AttachmentBone";
const char* const TAG_RADIUS = "Radius";
const char* const TAG_SUPPRESS_SCALE = "SuppressScale";
const char* const TAG_OBJECT_MASK = "ObjectMask";
const char* const TAG_COLLIDES_WITH_MASK = "CollidesWithMask";
const char* const TAG_MASK_CHANGE = "MaskChange";
const char* const TAG_IGNORE_ATTACKS = "IgnoreAttacks";
const char* const TAG_VULNERABILITY = "DamageTypeVulnerability";
const char* const TAG_VULNERABILITY_CHANGE = "VulnerabilityChange";
const char* const TAG_COLOUR_FLASH = "GeometryColourFlashOnHit";
const char* const TAG_GEOMETRY = "Geometry";
const char* const TAG_ID = "ID";
const char* const TAG_DURATION = "Duration";
const char* const TAG_COLOUR = "Colour";
const char* const TAG_RED = "Red";
const char* const TAG_GREEN = "Green";
const char* const TAG_BLUE = "Blue";
const char* const TAG_HIT_MESSAGES = "HitMessages";
const char* const TAG_MESSAGE = "Message";
const char* const TAG_TARGET_INDICATOR = "TargetIndicator";
const char* const ATTR_VALUE = "value";
const char* const ATTR_TYPE = "type";
const char* const ATTR_WAIT = "wait";
const char* const ATTR_DURATION = "duration";
const kToken KEY_PRIMARY("Primary");
const kToken KEY_ADDITIONAL("Additional");
const kToken KEY_TRUE("True");
const kToken KEY_FALSE("False");
const kToken KEY_ADD("Add");
const kToken KEY_REMOVE("Remove");
const kToken KEY_ALL("All");
const kToken KEY_NONE("None");
const kToken KEY_DEFAULT_ANIMATION("Default");
constexpr float INDICATOR_RADIUS = 10.0f;
constexpr s32 INDICATOR_MAX_RING = 0;
constexpr float DEFAULT_FLASH_DURATION = 0.2f;

// The attribute's text; empty when the element lacks it.
const char* attributeText(const kXmlElement* element, const char* name) {
  const char* text = element->Attribute(name);
  return text != nullptr ? text : "";
}

bool isKeyword(const char* text, const kToken& keyword) { return kToken(text) == keyword; }

// "Error when parsing <parent>s <element>. The <attribute><tail>".
kString partError(const kToken& parentTag, const char* element, const char* attribute, const char* tail) {
  return kString("Error when parsing ") + parentTag.str() + "s " + element + ". The " + attribute + tail;
}

kString mandatoryError(const kToken& parentTag, const char* tag, const char* what) {
  return kString("Error when parsing ") + parentTag.str() + ". The " + tag +
         " tag is mandatory when specifying a new body part (or the primary for the first time) and it's absent. "
         "Please insert the tag with a " +
         ATTR_VALUE + " attribute holding a valid " + what;
}

const char* const TYPE_TAIL_PREFIX = " attribute is either misspelled or absent. Please insert the attribute with either the string ";

kString addRemoveTail() { return kString(TYPE_TAIL_PREFIX) + KEY_ADD.str() + " or " + KEY_REMOVE.str(); }

// Reads a change type: true for Add, false for Remove; anything else fails.
bool readChangeType(const kXmlElement* change, const kToken& parentTag, const char* element, bool& add,
                    kString& error) {
  const char* type = attributeText(change, ATTR_TYPE);
  if (isKeyword(type, KEY_ADD)) {
    add = true;
  } else if (isKeyword(type, KEY_REMOVE)) {
    add = false;
  } else {
    error = partError(parentTag, element, ATTR_TYPE, addRemoveTail().str());
    return false;
  }
  return true;
}

// The value of the last tag child (null when there is none); every one must be non-empty,
// the first empty one failing with the tail.
bool readLastValue(const kXmlElement* element, const char* tag, const kToken& parentTag, const char* tail,
                   const char*& value, kString& error) {
  value = nullptr;
  for (const kXmlElement* e = element->FirstChildElement(tag); e != nullptr; e = e->NextSiblingElement(tag)) {
    const char* text = attributeText(e, ATTR_VALUE);
    if (*text == '\0') {
      error = partError(parentTag, tag, ATTR_VALUE, tail);
      return false;
    }
    value = text;
  }
  return true;
}

// Each tag child's value, "True" or "False", sets the flag in document order; an empty or
// other value fails with its tail.
bool readTrueFalse(const kXmlElement* element, const char* tag, const kToken& parentTag, const char* emptyTail,
                   const char* otherTail, bool& flag, kString& error) {
  for (const kXmlElement* e = element->FirstChildElement(tag); e != nullptr; e = e->NextSiblingElement(tag)) {
    const char* value = attributeText(e, ATTR_VALUE);
    const bool isTrue = isKeyword(value, KEY_TRUE);
    if (*value == '\0' || (!isTrue && !isKeyword(value, KEY_FALSE))) {
      error = partError(parentTag, tag, ATTR_VALUE, *value == '\0' ? emptyTail : otherTail);
      return false;
    }
    flag = isTrue;
  }
  return true;
}

void changeMask(kObjectMask& mask, bool add, const kToken& name) {
  const u32 bit = kObjectMask::getMaskFromToken(name).toMask();
  mask.m_aWords[0] = add ? (mask.m_aWords[0] | bit) : (mask.m_aWords[0] & ~bit);
}
}  // namespace

// ---- parts ------------------------------------------------------------------------------------

aBodyPartFoundation::aBodyPartFoundation(const kToken& partName, const kToken& bone, float partRadius, bool suppress,
                                         kCollisionElement* collision, kPropElement* indicator, float indicatorDuration,
                                         float indicatorWait, const kObjectMask& objects, const kObjectMask& collidesWith,
                                         const kToken&, bool ignores)
    : name(partName),
      attachmentBone(bone),
      radius(partRadius),
      targetIndicatorElement(indicator),
      targetIndicatorPath(),
      targetIndicatorDuration(indicatorDuration),
      targetIndicatorWait(indicatorWait),
      geometryColourFlashes(),
      collisionElement(collision),
      damageTypeVulnerability(0xFFFFFFFFu),
      objectMask(objects),
      collidesWithMask(collidesWith),
      hitMessageNames(),
      ignoresAttacks(ignores),
      suppressScale(suppress) {}

void aBodyPartFoundation::setObjectMaskChange(bool add, const kToken& maskName) { changeMask(objectMask, add, maskName); }

void aBodyPartFoundation::setCollidesWithMaskChange(bool add, const kToken& maskName) {
  changeMask(collidesWithMask, add, maskName);
}

void aBodyPartFoundation::setDamageTypeVulnerability(bool add, const kToken& damageType) {
  const u32 bit = aDamageMask::getMaskFromToken(damageType).toMask();
  const u32 word = damageTypeVulnerability.toMask();
  damageTypeVulnerability = aDamageMask(add ? (word | bit) : (word & ~bit));
}

void aBodyPartFoundation::setAllDamageTypeVulnerabilities(bool all) {
  damageTypeVulnerability = aDamageMask(all ? 0xFFFFFFFFu : 0u);
}

// ---- the foundation ------------------------------------------------------------------------------

aBodyComponentFoundation::aBodyComponentFoundation()
    : creatingFile(DEFAULT_CREATING_FILENAME),
      primaryPartName(DEFAULT_PRIMARY_BODY_PART_NAME),
      parts(),
      allPartsFlashDuration(DEFAULT_FLASH_DURATION),
      allPartsFlashColour(DEFAULT_BODY_PART_COLOUR_FLASH_COLOUR),
      bodyCollidesWithMask() {}

aBodyPartFoundation* aBodyComponentFoundation::findPart(const kToken& partName) {
  for (s32 i = 0; i < parts.getCount(); ++i)
    if (parts[i].name == partName) return &parts[i];
  return nullptr;
}

bool aBodyComponentFoundation::loadSomeFileData(kXmlElement* root, const kObjectMask& objectMask, kString& error) {
  if (root == nullptr) return true;
  for (kXmlElement* e = root->FirstChildElement(TAG_COLLISION_MASK); e != nullptr;
       e = e->NextSiblingElement(TAG_COLLISION_MASK))
    if (!loadCollisionMaskData(e, error)) return false;
  for (kXmlElement* e = root->FirstChildElement(TAG_BODY_PARTS); e != nullptr; e = e->NextSiblingElement(TAG_BODY_PARTS))
    if (!loadBodyPartsData(e, objectMask, error)) return false;
  return true;
}

bool aBodyComponentFoundation::loadCollisionMaskData(kXmlElement* element, kString& error) {
  for (kXmlElement* e = element->FirstChildElement(TAG_COLLIDES_WITH); e != nullptr;
       e = e->NextSiblingElement(TAG_COLLIDES_WITH)) {
    const char* value = attributeText(e, ATTR_VALUE);
    if (*value == '\0') {
      error = kString("Error when parsing a ") + TAG_COLLIDES_WITH + ". The " + ATTR_VALUE +
              " attribute is misspelled or absent. Please insert it with a valid string so we know what objects types "
              "we collide with.";
      return false;
    }
    bodyCollidesWithMask += kToken(value);
  }
  return true;
}

bool aBodyComponentFoundation::loadBodyPartsData(kXmlElement* element, const kObjectMask& objectMask, kString& error) {
  const kToken parentTag(TAG_BODY_PARTS);
  for (kXmlElement* e = element->FirstChildElement(TAG_BODY_PART); e != nullptr; e = e->NextSiblingElement(TAG_BODY_PART)) {
    const char* type = attributeText(e, ATTR_TYPE);
    bool primary = false;
    if (isKeyword(type, KEY_PRIMARY)) {
      primary = true;
    } else if (!isKeyword(type, KEY_ADDITIONAL)) {
      error = kString("Error when parsing a ") + TAG_BODY_PART + ". The " + ATTR_TYPE +
              " attribute is either misspelled or absent. Please insert the attribute holding a valid string of either " +
              KEY_PRIMARY.str() + " or " + KEY_ADDITIONAL.str() + ".";
      return false;
    }
    if (!loadBodyPart(e, primary, parentTag, objectMask, error)) return false;
  }
  return true;
}

bool aBodyComponentFoundation::loadBodyPart(kXmlElement* element, bool primary, const kToken& parentTag,
                                            const kObjectMask& objectMask, kString& error) {
  // 1. The name, the last Name tag winning.
  const char* nameText = nullptr;
  if (!readLastValue(element, TAG_NAME, parentTag,
                     " attribute is either misspelled or absent. Please insert the attribute holding a valid string.",
                     nameText, error))
    return false;
  const bool nameGiven = nameText != nullptr;
  const kToken partName = nameGiven ? kToken(nameText) : aBodyPartFoundation::UNINITIALISED_STRING;
  // 2-4. The part it edits, or a new one.
  aBodyPartFoundation* part = findPart(primary ? primaryPartName : partName);
  bool isNew = false;
  if (part == nullptr) {
    if (partName == aBodyPartFoundation::UNINITIALISED_STRING || partName == DEFAULT_PRIMARY_BODY_PART_NAME) {
      error = mandatoryError(parentTag, TAG_NAME, "string, so we know which part we're dealing with.");
      return false;
    }
    part = parts.add(aBodyPartFoundation(partName, aBodyPartFoundation::UNINITIALISED_STRING, 0.0f, false, nullptr,
                                         nullptr, 0.0f, 0.0f, objectMask, bodyCollidesWithMask, DEFAULT_MESSAGE_NAME,
                                         false));
    if (part == nullptr) {
      error = "Unable to allocate memory for a new body part";
      return false;
    }
    isNew = true;
  } else if (primary && nameGiven) {
    error = kString("Error when parsing ") + parentTag.str() + ". The " + TAG_NAME +
            " tag can not be specified for the primary after its already been defined. Please remove this tag and "
            "rename the primary in a parent file if necessary.";
    return false;
  }
  // 5.
  if (primary) primaryPartName = part->name;
  // 6. The bone.
  const char* bone = nullptr;
  if (!readLastValue(element, TAG_ATTACHMENT_BONE, parentTag,
                     " attribute is either misspelled or absent. Please insert the attribute holding a valid string, or "
                     "remove the tag.",
                     bone, error))
    return false;
  if (bone != nullptr) part->attachmentBone = kToken(bone);
  if (isNew && bone == nullptr) {
    error = mandatoryError(parentTag, TAG_ATTACHMENT_BONE, "string, so we know which bone to attach to.");
    return false;
  }
  // 7. The radius.
  const char* radius = nullptr;
  if (!readLastValue(element, TAG_RADIUS, parentTag,
                     " attribute is either misspelled or absent. Please insert the attribute holding a valid float, or "
                     "remove the overriding Radius tag.",
                     radius, error))
    return false;
  if (radius != nullptr) part->radius = kTextNumber::toFloat(radius);
  if (isNew && radius == nullptr) {
    error = mandatoryError(parentTag, TAG_RADIUS, "float, so we know this parts radius.");
    return false;
  }
  // 8. Suppress scale.
  if (!readTrueFalse(element, TAG_SUPPRESS_SCALE, parentTag, " attribute is empty.", " attribute is not True or False.",
                     part->suppressScale, error))
    return false;
  // 9. Mask edits.
  if (!readEach(element, TAG_OBJECT_MASK, &aBodyComponentFoundation::loadObjectMask, *part, error) ||
      !readEach(element, TAG_COLLIDES_WITH_MASK, &aBodyComponentFoundation::loadCollidesWithMask, *part, error))
    return false;
  // 10. Ignoring attacks.
  if (!readTrueFalse(element, TAG_IGNORE_ATTACKS, parentTag,
                     " attribute is either misspelled or absent. Please insert the attribute holding either K_TRUE or "
                     "K_FALSE.",
                     " attribute contains an unrecognized value. Please insert the attribute holding either K_TRUE or "
                     "K_FALSE.",
                     part->ignoresAttacks, error))
    return false;
  // 11. The lists.
  s32 messageLists = 0;
  if (!readEach(element, TAG_VULNERABILITY, &aBodyComponentFoundation::loadDamageTypeVulnerability, *part, error) ||
      !readEach(element, TAG_COLOUR_FLASH, &aBodyComponentFoundation::loadGeometryColourFlashOnHit, *part, error) ||
      !readEach(element, TAG_HIT_MESSAGES, &aBodyComponentFoundation::loadHitMessages, *part, error, &messageLists))
    return false;
  const bool messagesGiven = messageLists > 0;
  // 12.
  if (!messagesGiven && part->hitMessageNames.getCount() == 0) part->hitMessageNames.add(DEFAULT_MESSAGE_NAME);
  // 13. The target indicator.
  for (kXmlElement* e = element->FirstChildElement(TAG_TARGET_INDICATOR); e != nullptr;
       e = e->NextSiblingElement(TAG_TARGET_INDICATOR)) {
    const char* path = attributeText(e, ATTR_VALUE);
    if (*path == '\0') {
      error = partError(parentTag, TAG_TARGET_INDICATOR, ATTR_VALUE, " attribute is either absent or not a valid path.");
      return false;
    }
    const char* const floatTail =
        " attribute is either misspelled or absent. Please insert the attribute holding a valid float.";
    const char* wait = attributeText(e, ATTR_WAIT);
    if (*wait == '\0') {
      error = partError(parentTag, TAG_TARGET_INDICATOR, ATTR_WAIT, floatTail);
      return false;
    }
    const char* duration = attributeText(e, ATTR_DURATION);
    if (*duration == '\0') {
      error = partError(parentTag, TAG_TARGET_INDICATOR, ATTR_DURATION, floatTail);
      return false;
    }
    part->targetIndicatorPath = kTokenPath(kString(path));
    part->targetIndicatorWait = kTextNumber::toFloat(wait);
    part->targetIndicatorDuration = kTextNumber::toFloat(duration);
  }
  return true;
}

bool aBodyComponentFoundation::readEach(kXmlElement* element, const char* tag, tPartReader reader,
                                        aBodyPartFoundation& part, kString& error, s32* read) {
  const kToken parentTag(tag);
  for (kXmlElement* e = element->FirstChildElement(tag); e != nullptr; e = e->NextSiblingElement(tag)) {
    if (!(this->*reader)(e, part, parentTag, error)) return false;
    if (read != nullptr) ++*read;
  }
  return true;
}

bool aBodyComponentFoundation::loadMaskChanges(kXmlElement* element, kObjectMask& mask, const kToken& parentTag,
                                               kString& error) {
  for (kXmlElement* e = element->FirstChildElement(TAG_MASK_CHANGE); e != nullptr;
       e = e->NextSiblingElement(TAG_MASK_CHANGE)) {
    bool add = false;
    if (!readChangeType(e, parentTag, TAG_MASK_CHANGE, add, error)) return false;
    const char* value = attributeText(e, ATTR_VALUE);
    if (*value == '\0') {
      error = partError(parentTag, TAG_MASK_CHANGE, ATTR_VALUE, " attribute is either misspelled or absent.");
      return false;
    }
    changeMask(mask, add, kToken(value));
  }
  return true;
}

bool aBodyComponentFoundation::loadObjectMask(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag,
                                              kString& error) {
  return loadMaskChanges(element, part.objectMask, parentTag, error);
}

bool aBodyComponentFoundation::loadCollidesWithMask(kXmlElement* element, aBodyPartFoundation& part,
                                                    const kToken& parentTag, kString& error) {
  return loadMaskChanges(element, part.collidesWithMask, parentTag, error);
}

bool aBodyComponentFoundation::loadDamageTypeVulnerability(kXmlElement* element, aBodyPartFoundation& part,
                                                           const kToken& parentTag, kString& error) {
  for (kXmlElement* e = element->FirstChildElement(TAG_VULNERABILITY_CHANGE); e != nullptr;
       e = e->NextSiblingElement(TAG_VULNERABILITY_CHANGE)) {
    bool add = false;
    if (!readChangeType(e, parentTag, TAG_VULNERABILITY_CHANGE, add, error)) return false;
    const char* value = attributeText(e, ATTR_VALUE);
    if (*value == '\0') {
      error = partError(parentTag, TAG_VULNERABILITY_CHANGE, ATTR_VALUE,
                        " attribute is either misspelled or absent. Please insert the attribute holding either a string "
                        "representing the damage type, or the All keyword.");
      return false;
    }
    if (isKeyword(value, KEY_ALL)) {
      part.setAllDamageTypeVulnerabilities(add);
    } else if (isKeyword(value, KEY_NONE)) {
      part.setAllDamageTypeVulnerabilities(!add);
    } else {
      part.setDamageTypeVulnerability(add, kToken(value));
    }
  }
  return true;
}

bool aBodyComponentFoundation::loadGeometryColourFlashOnHit(kXmlElement* element, aBodyPartFoundation& part,
                                                            const kToken& parentTag, kString& error) {
  for (kXmlElement* g = element->FirstChildElement(TAG_GEOMETRY); g != nullptr; g = g->NextSiblingElement(TAG_GEOMETRY)) {
    aBodyPartCommon::tGeometryColourFlash flash{0, DEFAULT_FLASH_DURATION, DEFAULT_BODY_PART_COLOUR_FLASH_COLOUR};
    bool all = false;
    bool idGiven = false;
    for (kXmlElement* e = g->FirstChildElement(TAG_ID); e != nullptr; e = e->NextSiblingElement(TAG_ID)) {
      const char* value = attributeText(e, ATTR_VALUE);
      if (*value == '\0') {
        error = partError(parentTag, TAG_ID, ATTR_VALUE,
                          " attribute is either misspelled or absent. Please insert the attribute holding a valid integer "
                          "so we know what geometry we're dealing with.");
        return false;
      }
      if (isKeyword(value, KEY_ALL)) {
        all = true;
      } else {
        flash.geometryId = kTextNumber::toLong(value);
      }
      idGiven = true;
    }
    if (!idGiven) {
      error = partError(parentTag, TAG_GEOMETRY, TAG_ID,
                        " tag is either misspelled or absent. Please insert the tag holding a valid integer so we know "
                        "what geometry we're dealing with.");
      return false;
    }
    for (kXmlElement* e = g->FirstChildElement(TAG_DURATION); e != nullptr; e = e->NextSiblingElement(TAG_DURATION)) {
      const char* value = attributeText(e, ATTR_VALUE);
      if (*value != '\0') flash.duration = kTextNumber::toFloat(value);
    }
    if (g->FirstChildElement(TAG_COLOUR) != nullptr) {
      float channels[3] = {0.0f, 0.0f, 0.0f};
      const char* const names[3] = {TAG_RED, TAG_GREEN, TAG_BLUE};
      for (kXmlElement* c = g->FirstChildElement(TAG_COLOUR); c != nullptr; c = c->NextSiblingElement(TAG_COLOUR)) {
        for (int k = 0; k < 3; ++k) {
          for (kXmlElement* e = c->FirstChildElement(names[k]); e != nullptr; e = e->NextSiblingElement(names[k])) {
            const char* value = attributeText(e, ATTR_VALUE);
            if (*value != '\0') channels[k] = kTextNumber::toFloat(value);
          }
        }
      }
      flash.colour.setRedF(channels[0]);
      flash.colour.setGreenF(channels[1]);
      flash.colour.setBlueF(channels[2]);
    }
    if (all) {
      part.setAllGeometryToColourFlash();
      allPartsFlashColour = flash.colour;
      allPartsFlashDuration = flash.duration;
    } else if (part.geometryColourFlashes.add(flash) == nullptr) {
      error = "Unable to allocate memory for a body part's colour flash";
      return false;
    }
  }
  return true;
}

bool aBodyComponentFoundation::loadHitMessages(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag,
                                               kString& error) {
  ktArray<kToken> names;
  for (kXmlElement* e = element->FirstChildElement(TAG_MESSAGE); e != nullptr; e = e->NextSiblingElement(TAG_MESSAGE)) {
    const char* value = attributeText(e, ATTR_VALUE);
    if (*value == '\0') {
      error = partError(parentTag, TAG_MESSAGE, ATTR_VALUE,
                        " attribute is either misspelled or absent. Please insert the attribute holding a message name "
                        "(follows C++ style conventions).");
      return false;
    }
    const kToken name(value);
    bool seen = false;
    for (s32 i = 0; i < names.getCount() && !seen; ++i) seen = names[i] == name;
    if (!seen) names.add(name);
  }
  part.hitMessageNames = names;
  return true;
}

bool aBodyComponentFoundation::finaliseLoading(kWorld& world, kString& error) {
  const kString start = kString("Body part foundation finalization for ") + creatingFile.asString('\\');
  const aBodyPartFoundation* primary = findPart(primaryPartName);
  if (primary == nullptr || primary->name == DEFAULT_PRIMARY_BODY_PART_NAME) {
    error = start + " failed. The Primary body part has not been defined yet.";
    return false;
  }
  if (primary->attachmentBone == aBodyPartFoundation::UNINITIALISED_STRING) {
    error = start + " failed. The Primary body part has not been been given an attachment bone yet.";
    return false;
  }
  if (primary->radius < kMath::K_EPSILON) {
    error = start +
            " failed. The Primary body part has not been been given a radius value yet, or the value is invalid (negative "
            "or too small).";
    return false;
  }
  kCollisionComponent* collision = world.getWorldComponent<kCollisionSystem>();
  for (s32 i = 0; i < parts.getCount(); ++i) {
    aBodyPartFoundation& part = parts[i];
    part.collisionElement = collision != nullptr ? collision->loadCollisionSphere(part.radius, part.objectMask.toMask(),
                                                                                  part.collidesWithMask.toMask())
                                                 : nullptr;
    if (part.collisionElement == nullptr) {
      error = start + " failed. The collision sphere of body part " + part.name.str() + " could not be made.";
      return false;
    }
    if (part.targetIndicatorPath.isEmpty()) continue;
    kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
    part.targetIndicatorElement =
        animated != nullptr
            ? animated->loadPropElement(part.targetIndicatorPath, INDICATOR_RADIUS, INDICATOR_MAX_RING, KEY_DEFAULT_ANIMATION)
            : nullptr;
    if (part.targetIndicatorElement == nullptr) {
      error = start + " failed. The target indicator " + part.targetIndicatorPath.asString('\\') + " of body part " +
              part.name.str() + " could not be loaded.";
      return false;
    }
  }
  return true;
}

bool aBodyComponentFoundation::createBodyPartCollection(const kTransform& transform, ktArray<aBodyPart>& list, s32,
                                                        kString& error) const {
  bool primaryMade = false;
  for (s32 i = 0; i < parts.getCount(); ++i) {
    const aBodyPartFoundation& part = parts[i];
    kInstance* made = part.collisionElement != nullptr ? part.collisionElement->createInstance(transform) : nullptr;
    if (made == nullptr) {
      error = "Collision instance creation failed";
      return false;
    }
    kPropInstance* indicator = nullptr;
    if (part.targetIndicatorElement != nullptr)
      indicator = static_cast<kPropInstance*>(part.targetIndicatorElement->createInstance(transform));
    if (list.add(aBodyPart(part, static_cast<kCollisionInstance*>(made), indicator, part.ignoresAttacks)) == nullptr) {
      made->submitDestroyTransaction();
      if (indicator != nullptr) indicator->submitDestroyTransaction();
      error = "Unable to allocate memory for a body part";
      return false;
    }
    if (part.name == primaryPartName) primaryMade = true;
  }
  if (!primaryMade) error = "None of the body parts is the primary";
  return primaryMade;
}

void aBodyComponentFoundation::destroyBodyPartCollection(ktArray<aBodyPart>& list) const {
  for (s32 i = 0; i < list.getCount(); ++i) {
    if (kCollisionInstance* collision = list[i].getCollisionInstance()) collision->submitDestroyTransaction();
    if (kPropInstance* indicator = list[i].getTargetInstance()) indicator->submitDestroyTransaction();
  }
  list.clear();
}
