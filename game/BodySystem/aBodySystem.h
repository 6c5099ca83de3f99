#pragma once
// The body-data service: knows where its text pack of body-data files lies, keeps the body
// foundations of character kinds and hands out and takes back their body components. A
// first version: foundations are counted per file and start without parts.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class aBodyComponent;
class aBodyComponentFoundation;
class aiBodyComponentOwner;
class kWorld;

class aBodySystem : public kObject, public ktSingleton<aBodySystem> {
 public:
  aBodySystem() = default;
  virtual ~aBodySystem();

  void setPakDirectory(const kString& directory, const kString&) { m_pakDirectory = directory; }
  const kString& getPakDirectory() const { return m_pakDirectory; }

  // The file's foundation, counting one more use; null (error written) on failure.
  aBodyComponentFoundation* createBodyComponentFoundation(const kTokenPath& path, kWorld& world, const kObjectMask& mask,
                                                          kString& error);
  // Drops one use; the foundation goes with its last. Unknown foundations are ignored.
  void releaseBodyComponentFoundation(const aBodyComponentFoundation& foundation);
  aBodyComponent* createBodyComponent(const aBodyComponentFoundation& foundation, const kTransform& transform,
                                      aiBodyComponentOwner& owner, kString& error);
  void releaseBodyComponent(aBodyComponent& component);

  s32 getFoundationCount() const { return m_foundations.getCount(); }
  s32 getLiveComponentCount() const { return m_liveComponents; }

 private:
  struct tCached {
    kTokenPath path;
    aBodyComponentFoundation* foundation;
    s32 uses;
  };
  kString m_pakDirectory;
  ktArray<tCached> m_foundations;
  s32 m_liveComponents = 0;
};
