#include "game/AttackSystem/aAttackData.h"

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Xml/kXmlElement.h"

const kToken aRangedAttackData::NONE_ATTACK_TYPE("None");
const kToken aRangedAttackData::OBJECT_ATTACK_TYPE("Object");
const kToken aRangedAttackData::AREA_ATTACK_TYPE("Area");

void aRangedAttackData::setSpread(float degrees) { m_spread = std::cos(degrees * kMath::K_DEG_TO_RAD * 0.5f); }

namespace {
const char* const ATTACKS_TAG_NAME = "Attacks";
const char* const ATTACK_TAG_NAME = "Attack";
const char* const RANGE_TAG_NAME = "Range";
const char* const RADIUS_TAG_NAME = "Radius";
const char* const DAMAGE_TAG_NAME = "Damage";
const char* const TARGETS_TAG_NAME = "Targets";
const char* const VULNERABLE_TAG_NAME = "Vulnerable";
const char* const IMMUNE_TAG_NAME = "Immune";
const char* const DAMAGE_TYPES_TAG_NAME = "DamageTypes";
const char* const TYPE_TAG_NAME = "Type";
const char* const NAME_ATTR_NAME = "name";
const char* const COPIES_ATTR_NAME = "copies";
const char* const MODIFIES_ATTR_NAME = "modifies";
const char* const VALUE_ATTR_NAME = "value";
const char* const TYPE_ATTR_NAME = "type";
const char* const GAME_OBJECT_TYPE_TAG_NAME = "GameObjectType";
const char* const LIFE_TAG_NAME = "Life";
const char* const ATTACK_DISTANCE_TAG_NAME = "AttackDistance";
const char* const SPEED_TAG_NAME = "Speed";
const char* const ACCURACY_TAG_NAME = "Accuracy";
const char* const SPREAD_TAG_NAME = "Spread";

// Reads one Attack element's values; every failure words the message the same way, naming
// the section and the attack's number in the file so far.
class tAttackReader {
 public:
  tAttackReader(const char* section, s32 number, bool hasBase, kString& error)
      : m_section(section), m_number(number), m_hasBase(hasBase), m_error(error) {}

  bool hasBase() const { return m_hasBase; }

  bool attributeError(const char* tag, const char* attribute) {
    m_error = kString::format("%s attack number %d omitted the attribute named %s from the tag named %s, or the value "
                              "in the attribute was not valid",
                              m_section, static_cast<int>(m_number), attribute, tag);
    return false;
  }

  // A value element: present, its value sets the field; absent, the base's value stays, and
  // without a base the attack fails.
  bool readFloat(const kXmlElement& attack, const char* tag, const char* text, float& field) {
    const kXmlElement* element = getElement(attack, tag, text);
    if (element == nullptr) return m_hasBase;
    double value = 0.0;
    const bool present = element->Attribute(VALUE_ATTR_NAME, &value) != nullptr;
    field = static_cast<float>(value);
    return present || attributeError(tag, VALUE_ATTR_NAME);
  }
  bool readToken(const kXmlElement& attack, const char* tag, const char* text, kToken& field) {
    const kXmlElement* element = getElement(attack, tag, text);
    if (element == nullptr) return m_hasBase;
    const char* value = element->Attribute(VALUE_ATTR_NAME);
    field = kToken(value != nullptr ? value : "");
    return value != nullptr || attributeError(tag, VALUE_ATTR_NAME);
  }

  // The Targets and DamageTypes lists, added to the masks the attack already has.
  template <class D>
  bool readMasks(const kXmlElement& attack, D& data) {
    kObjectMask targets = data.getTargetMask();
    kObjectMask immune = data.getImmuneMask();
    aDamageMask damage = data.getDamageMask();
    const bool read = readTargets(attack.FirstChildElement(TARGETS_TAG_NAME), targets, immune) &&
                      readDamageTypes(attack.FirstChildElement(DAMAGE_TYPES_TAG_NAME), damage);
    data.setTargetMask(targets);
    data.setImmuneMask(immune);
    data.setDamageMask(damage);
    return read;
  }

 private:
  const kXmlElement* getElement(const kXmlElement& attack, const char* tag, const char* text) {
    const kXmlElement* element = attack.FirstChildElement(tag);
    if (element == nullptr && !m_hasBase) {
      m_error = kString::format("%s attack number %d omitted %s. Please specify it with the %s attribute in the %s tag.",
                                m_section, static_cast<int>(m_number), text, VALUE_ATTR_NAME, tag);
    }
    return element;
  }
  bool readTargets(const kXmlElement* list, kObjectMask& targets, kObjectMask& immune) {
    for (const kXmlElement* item = list != nullptr ? list->FirstChildElement() : nullptr; item != nullptr;
         item = item->NextSiblingElement()) {
      const kString tag(item->Value());
      kObjectMask* mask = tag == VULNERABLE_TAG_NAME ? &targets : tag == IMMUNE_TAG_NAME ? &immune : nullptr;
      if (mask == nullptr) continue;
      const char* type = item->Attribute(TYPE_ATTR_NAME);
      if (type == nullptr) return attributeError(item->Value(), TYPE_ATTR_NAME);
      *mask += kToken(type);
    }
    return true;
  }
  bool readDamageTypes(const kXmlElement* list, aDamageMask& damage) {
    for (const kXmlElement* item = list != nullptr ? list->FirstChildElement(TYPE_TAG_NAME) : nullptr; item != nullptr;
         item = item->NextSiblingElement(TYPE_TAG_NAME)) {
      const char* type = item->Attribute(TYPE_ATTR_NAME);
      if (type == nullptr) return attributeError(TYPE_TAG_NAME, TYPE_ATTR_NAME);
      damage += kToken(type);
    }
    return true;
  }

  const char* m_section;
  s32 m_number;
  bool m_hasBase;
  kString& m_error;
};

bool readValues(tAttackReader& reader, const kXmlElement& attack, aMeleeAttackData& data) {
  float range = data.getRange();
  float radius = data.getRadius();
  float damage = data.getDamage();
  const bool read = reader.readFloat(attack, RANGE_TAG_NAME, "its range", range) &&
                    reader.readFloat(attack, RADIUS_TAG_NAME, "its radius", radius) &&
                    reader.readFloat(attack, DAMAGE_TAG_NAME, "the amount of damage it causes", damage);
  data.setRange(range);
  data.setRadius(radius);
  data.setDamage(damage);
  return read && reader.readMasks(attack, data);
}

bool readValues(tAttackReader& reader, const kXmlElement& attack, aRangedAttackData& data) {
  float life = data.getLife(), speed = data.getSpeed(), accuracy = data.getAccuracy();
  float distance = data.getAttackDistance(), damage = data.getDamage();
  kToken objectType = data.getGameObjectType();
  bool read = true;
  if (data.getAttackType() == aRangedAttackData::OBJECT_ATTACK_TYPE) {
    read = reader.readFloat(attack, LIFE_TAG_NAME, "its life", life) &&
           reader.readFloat(attack, SPEED_TAG_NAME, "its speed", speed) &&
           reader.readFloat(attack, ACCURACY_TAG_NAME, "its accuracy", accuracy);
  } else if (data.getAttackType() == aRangedAttackData::AREA_ATTACK_TYPE) {
    read = reader.readFloat(attack, ATTACK_DISTANCE_TAG_NAME, "the range of the attack", distance);
    // A base's spread is already a cosine: only a given angle is converted.
    if (read && attack.FirstChildElement(SPREAD_TAG_NAME) != nullptr) {
      float degrees = 0.0f;
      read = reader.readFloat(attack, SPREAD_TAG_NAME, "the spread of fire", degrees);
      data.setSpread(degrees);
      if (!read) data.setSpreadCosine(0.0f);
    } else if (read && !reader.hasBase()) {
      float unused = 0.0f;
      read = reader.readFloat(attack, SPREAD_TAG_NAME, "the spread of fire", unused);
    }
  } else {
    return reader.attributeError(ATTACK_TAG_NAME, TYPE_ATTR_NAME);
  }
  read = read && reader.readToken(attack, GAME_OBJECT_TYPE_TAG_NAME, "the game object type to be used by the attack", objectType) &&
         reader.readFloat(attack, DAMAGE_TAG_NAME, "the amount of damage it causes", damage);
  data.setLife(life);
  data.setSpeed(speed);
  data.setAccuracy(accuracy);
  data.setAttackDistance(distance);
  data.setGameObjectType(objectType);
  data.setDamage(damage);
  return read && reader.readMasks(attack, data);
}

// Without a base the ranged type comes from the element; a base's type always wins.
void startFrom(const kXmlElement&, const aMeleeAttackData* base, aMeleeAttackData& data) {
  if (base != nullptr) data = *base;
}
void startFrom(const kXmlElement& attack, const aRangedAttackData* base, aRangedAttackData& data) {
  if (base != nullptr) {
    data = *base;
    return;
  }
  const char* type = attack.Attribute(TYPE_ATTR_NAME);
  const kToken given(type != nullptr ? type : "");
  if (given == aRangedAttackData::OBJECT_ATTACK_TYPE || given == aRangedAttackData::AREA_ATTACK_TYPE)
    data.setAttackType(given);
}

// Reads every Attack of the section's Attacks list into the map, in document order.
template <class D>
bool readAttacks(const kXmlElement* section, const char* word, ktArrayMap<kToken, D>& attacks, kString& error) {
  const kXmlElement* list = section != nullptr ? section->FirstChildElement(ATTACKS_TAG_NAME) : nullptr;
  for (const kXmlElement* attack = list != nullptr ? list->FirstChildElement(ATTACK_TAG_NAME) : nullptr;
       attack != nullptr; attack = attack->NextSiblingElement(ATTACK_TAG_NAME)) {
    const char* name = attack->Attribute(NAME_ATTR_NAME);
    const char* copies = attack->Attribute(COPIES_ATTR_NAME);
    const char* modifies = attack->Attribute(MODIFIES_ATTR_NAME);
    kToken key(name != nullptr ? name : "");
    if (modifies != nullptr) key = kToken(modifies);
    const char* baseName = modifies != nullptr ? modifies : copies;
    const typename ktArrayMap<kToken, D>::tPair* found = baseName != nullptr ? attacks.find(kToken(baseName)) : attacks.end();
    const D* base = found != attacks.end() ? &found->data() : nullptr;
    D data;
    startFrom(*attack, base, data);
    tAttackReader reader(word, attacks.getCount() + 1, base != nullptr, error);
    if (!readValues(reader, *attack, data)) return false;
    if (attacks.replace(key, data) == nullptr) {
      error = kString::format("Unable to allocate memory for %s attack number %d", word, attacks.getCount() + 1);
      return false;
    }
  }
  return true;
}

}  // namespace

template <class D>
bool aAttackFoundation<D>::loadXMLData(const kXmlElement* section, kString& error) {
  return readAttacks(section, SECTION_TAG_NAME, m_attacks, error);
}

template <class D>
const D* aAttackFoundation<D>::find(const kToken& name) const {
  const typename tAttacks::tPair* found = m_attacks.find(name);
  return found != m_attacks.end() ? &found->data() : nullptr;
}

template class aAttackFoundation<aMeleeAttackData>;
template class aAttackFoundation<aRangedAttackData>;
