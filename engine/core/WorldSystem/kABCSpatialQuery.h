#pragma once
// A query over a world's sphere tree: it defines a region through one sphere test, says
// which instances it looks at and receives every selected instance with its overlap.
#include "platform/types.h"

class kInstance;
class kSphere;

// The result of testing a sphere against a query's region.
enum keOverlap : s32 {
  eOverlapNone = 0,      // they do not touch: the node's instances and subtree are skipped
  eOverlapPartial = 1,   // they overlap: instances and children are tested one by one
  eOverlapInside = 2,    // the sphere lies wholly inside the region: all below is selected untested
  eOverlapEncloses = 3,  // the sphere wholly contains the region: as partial
};

class kABCSpatialQuery {
 public:
  virtual ~kABCSpatialQuery() {}
  virtual keOverlap intersects(const kSphere& sphere) const = 0;
  virtual bool maskInstance(const kInstance& instance) const = 0;
  // Never called with eOverlapNone.
  virtual void onInstanceSelect(kInstance& instance, keOverlap overlap) = 0;
};
