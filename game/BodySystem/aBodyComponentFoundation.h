#pragma once
// The body of a character kind as its body data files describe it: the parts (collision
// spheres riding on bones, with their masks, vulnerabilities, colour flashes, hit messages
// and target indicators) and the body-wide flash colour and collides-with mask. A file and
// the files it inherits from build one foundation, parents first; finalising makes each
// part's collision element (and indicator prop) in the level's world. Shared by every
// character of the kind through the body system's cache.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"

class aBodyPart;
class kCollisionElement;
class kPropElement;
class kWorld;
class kXmlElement;

struct aBodyPartCommon {
  struct tGeometryColourFlash {
    s32 geometryId;  // an index into the character model's geometries
    float duration;  // seconds
    kColour colour;
  };
};

class aBodyPartFoundation {
 public:
  static const kToken UNINITIALISED_STRING;

  aBodyPartFoundation(const kToken& name, const kToken& bone, float radius, bool suppressScale,
                      kCollisionElement* collisionElement, kPropElement* targetIndicatorElement, float indicatorDuration,
                      float indicatorWait, const kObjectMask& objectMask, const kObjectMask& collidesWithMask,
                      const kToken& messageName, bool ignoresAttacks);
  aBodyPartFoundation() : aBodyPartFoundation(kToken(), UNINITIALISED_STRING, 0.0f, false, nullptr, nullptr, 0.0f, 0.0f,
                                              kObjectMask(), kObjectMask(), kToken(), false) {}
  virtual ~aBodyPartFoundation() = default;

  // Set (add) or clear (remove) the name's bit; a new name takes the next free bit.
  void setObjectMaskChange(bool add, const kToken& name);
  void setCollidesWithMaskChange(bool add, const kToken& name);
  void setDamageTypeVulnerability(bool add, const kToken& damageType);
  // All 32 bits (true) or none.
  void setAllDamageTypeVulnerabilities(bool all);
  void setAllGeometryToColourFlash() { geometryColourFlashes.clear(); }

  kToken name;
  kToken attachmentBone;
  float radius;
  kPropElement* targetIndicatorElement;
  kTokenPath targetIndicatorPath;
  float targetIndicatorDuration;
  float targetIndicatorWait;
  ktArray<aBodyPartCommon::tGeometryColourFlash> geometryColourFlashes;
  kCollisionElement* collisionElement;
  aDamageMask damageTypeVulnerability;
  kObjectMask objectMask;
  kObjectMask collidesWithMask;
  ktArray<kToken> hitMessageNames;
  bool ignoresAttacks;
  bool suppressScale;
};

class aBodyComponentFoundation : public kObject {
 public:
  static const kToken DEFAULT_MESSAGE_NAME;
  static const kTokenPath DEFAULT_CREATING_FILENAME;
  static const kToken DEFAULT_PRIMARY_BODY_PART_NAME;
  static const kColour DEFAULT_BODY_PART_COLOUR_FLASH_COLOUR;

  aBodyComponentFoundation();
  virtual ~aBodyComponentFoundation() = default;

  // Readers of one file's elements; each writes its failure into error (replacing it).
  bool loadSomeFileData(kXmlElement* root, const kObjectMask& objectMask, kString& error);
  bool loadCollisionMaskData(kXmlElement* element, kString& error);
  bool loadBodyPartsData(kXmlElement* element, const kObjectMask& objectMask, kString& error);
  bool loadBodyPart(kXmlElement* element, bool primary, const kToken& parentTag, const kObjectMask& objectMask,
                    kString& error);
  bool loadObjectMask(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag, kString& error);
  bool loadCollidesWithMask(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag, kString& error);
  bool loadDamageTypeVulnerability(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag,
                                   kString& error);
  bool loadGeometryColourFlashOnHit(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag,
                                    kString& error);
  bool loadHitMessages(kXmlElement* element, aBodyPartFoundation& part, const kToken& parentTag, kString& error);
  // After the whole chain of files: checks the primary part and makes every part's
  // collision sphere (and indicator prop) in the world.
  bool finaliseLoading(kWorld& world, kString& error);

  // A character's parts, each with its collision instance (and indicator instance) placed at
  // the transform; false (error written) when an instance cannot be made or no part is the
  // primary. The parts made before a failure stay in the list.
  bool createBodyPartCollection(const kTransform& transform, ktArray<aBodyPart>& parts, s32 unused,
                                kString& error) const;
  // Destroys every part's instances and empties the list.
  void destroyBodyPartCollection(ktArray<aBodyPart>& parts) const;

  void setCreatingFile(const kTokenPath& path) { creatingFile = path; }
  const kTokenPath& getCreatingFile() const { return creatingFile; }
  const kToken& getPrimaryPartName() const { return primaryPartName; }
  const ktArray<aBodyPartFoundation>& getParts() const { return parts; }
  float getAllPartsFlashDuration() const { return allPartsFlashDuration; }
  const kColour& getAllPartsFlashColour() const { return allPartsFlashColour; }
  const kObjectMask& getBodyCollidesWithMask() const { return bodyCollidesWithMask; }

 private:
  typedef bool (aBodyComponentFoundation::*tPartReader)(kXmlElement*, aBodyPartFoundation&, const kToken&, kString&);
  // Runs the reader on each tag child of the element, the tag as parent tag; counts them.
  bool readEach(kXmlElement* element, const char* tag, tPartReader reader, aBodyPartFoundation& part, kString& error,
                s32* read = nullptr);
  // The first part of that name, or null.
  aBodyPartFoundation* findPart(const kToken& name);
  bool loadMaskChanges(kXmlElement* element, kObjectMask& mask, const kToken& parentTag, kString& error);

  kTokenPath creatingFile;
  kToken primaryPartName;
  ktArray<aBodyPartFoundation> parts;
  float allPartsFlashDuration;
  kColour allPartsFlashColour;
  kObjectMask bodyCollidesWithMask;
};
