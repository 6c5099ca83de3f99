#pragma once
// The sample level's traversal pieces: a grind rail that reports its segments and boxes as it
// is made, and a pit that checks its own box for characters each tick and calls its entry
// operation for each one found inside (once per stay).
//
// A grind rail is invisible (level art shows it), so the sample's rail draws the prop its DDF
// names in "propXMLFile", one bar per segment.
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "game/PitSystem/aPitZone.h"

class kElement;
class kInstance;

// The item naming the actor file of a sample traversal piece's prop.
extern const kToken DDFVALUE_SAMPLE_PROP_XML_FILE;

// A rail that lays its bar prop over each segment: the bar's model is a unit long along its
// Y axis, so each instance takes the segment's midpoint, the turn of the segment's box and
// the segment's length as its scale. A segment of no length gets no bar.
class aSampleGrindRail : public aGrindableRail {
 public:
  ~aSampleGrindRail() override;
  // False (error written) when an instance could not be made; the bars made stay listed.
  bool createSegmentBars(kElement& bar, kString& error);
  const ktArray<kInstance*>& getSegmentBars() const { return m_bars; }

 private:
  ktArray<kInstance*> m_bars;
};

class aSampleGrindRailArchetype : public aGrindableRailArchetype {
  K_DECLARE_FACTORY(aSampleGrindRailArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  kElement* getBarElement() const { return m_pBarElement; }

 private:
  kElement* m_pBarElement = nullptr;  // the world's, shared by every rail of the kind
};

class aSamplePit : public aPitZone {
 public:
  void onEnterTriggerZone(kGameObject& object) override;
};

class aSamplePitArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSamplePitArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aSamplePit>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleGrindRailArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePitArchetype);
