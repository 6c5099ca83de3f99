#pragma once
// The body-data service: owns the text pack of body data files (extension "BDF") in the
// directory the boot file names, loads each file (with the files it inherits from) into a
// foundation shared by count per path, and makes and takes back characters' body components.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class aBodyComponent;
class aBodyComponentFoundation;
class aiBodyComponentOwner;
class kiTextPak;
class kWorld;

class aBodySystem : public kObject, public kiTextPakOwner, public ktSingleton<aBodySystem> {
 public:
  static const char* const FILE_EXTENSION;

  aBodySystem();
  // Releases the pack and every foundation still cached.
  virtual ~aBodySystem();

  // A new pack for the directory (the previous one released).
  void setPakDirectory(const kString& directory, const kString& second) override;
  bool loadPak(bool synchronous) override;
  bool isPakLoaded() override;
  bool isPakFailed() override;
  void unloadPak() override;
  kiTextPak* getTextPak() const { return m_pTextPak; }
  const kString& getPakDirectory() const { return m_pakDirectory; }

  // The file's foundation for objects of that mask, counting one more use; null (error written)
  // when the pack is not loaded or the file (or one it inherits from) fails. A failed
  // foundation is deleted. The mask goes into the parts' collision, so kinds of different
  // masks sharing a file get a foundation each.
  aBodyComponentFoundation* createBodyComponentFoundation(const kTokenPath& path, kWorld& world, const kObjectMask& mask,
                                                          kString& error);
  // Drops one use; the foundation goes with its last. Unknown foundations are ignored.
  void releaseBodyComponentFoundation(const aBodyComponentFoundation& foundation);
  aBodyComponent* createBodyComponent(const aBodyComponentFoundation& foundation, const kTransform& transform,
                                      aiBodyComponentOwner& owner, kString& error);
  void releaseBodyComponent(aBodyComponent& component);
  // Loads the file and, first, the file it inherits from into the foundation.
  bool loadBodyFoundationFromFile(const kTokenPath& path, aBodyComponentFoundation& foundation, const kObjectMask& mask,
                                  kString& error);

  s32 getFoundationCount() const { return m_foundations.getCount(); }
  // The uses of the path's foundations, whatever their mask; 0 when none is cached.
  s32 getUseCount(const kTokenPath& path) const;
  s32 getLiveComponentCount() const { return m_liveComponents; }

 private:
  struct tCached {
    kTokenPath path;
    u32 mask;
    s32 uses;
    aBodyComponentFoundation* foundation;
  };
  // The first entry whose path, then mask, is not below the given ones.
  s32 lowerBound(const kTokenPath& path, u32 mask) const;

  kString m_pakDirectory;
  kiTextPak* m_pTextPak = nullptr;
  ktArray<tCached> m_foundations;  // sorted by path, then mask
  ktArray<kTokenPath> m_loading;   // the inheritance chain being loaded, to stop cycles
  s32 m_liveComponents = 0;
};
