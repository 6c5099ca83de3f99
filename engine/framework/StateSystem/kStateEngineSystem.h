#pragma once
// The framework's service for state machines: it owns the text pack of definition files,
// loads each definition once and caches it by path with a reference count (a load of a
// definition also counts on every definition it includes), and makes and deletes the
// per-owner engines.
#include "engine/framework/TextPakSystem/kiTextPak.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"

class kStateEngine;
class kStateEngineCommonData;
class kiStateEngineOwner;
class kiTextPak;

class kStateEngineSystem : public kiTextPakOwner, public kObject, public ktSingleton<kStateEngineSystem> {
 public:
  static const char* const DEBUG_OUTPUT_STATE_ENGINE_PREFIX;
  static const char* const FILE_EXTENSION;
  // Deepest chain of includes one load may follow; a deeper chain fails like a missing file.
  static constexpr s32 MAX_INCLUDE_DEPTH = 32;

  struct tStateEngineCommonData {
    s32 referenceCount;
    kStateEngineCommonData* definition;  // owned
  };

  kStateEngineSystem();
  virtual ~kStateEngineSystem();
  kStateEngineSystem(const kStateEngineSystem&) = delete;
  kStateEngineSystem& operator=(const kStateEngineSystem&) = delete;

  // Registers the creators of conditions, actions, assignments, comparisons and operators.
  void initialise();

  void setPakDirectory(const kString& directory, const kString& name) override;
  bool loadPak(bool synchronous) override;
  bool isPakLoaded() override;
  bool isPakFailed() override { return m_pTextPak != nullptr && m_pTextPak->loadFailed(); }
  void unloadPak() override;

  // The cached definition of the path, loading it on first use; one more reference on it and
  // on each definition it includes. Null on failure: a definition that does not validate
  // replaces error with its report; a missing pack, file or unreadable XML leaves it as is.
  kStateEngineCommonData* loadStateEngine(const kTokenPath& path, kString& error);
  // One reference less on the definition and each of its includes; deleted at zero.
  void unloadStateEngine(const kStateEngineCommonData& definition);
  void increaseParentsReferenceCount(const kStateEngineCommonData& definition);

  // Null when the heap is exhausted.
  kStateEngine* createStateEngine(const kStateEngineCommonData& definition, kiStateEngineOwner& owner);
  void releaseStateEngine(kStateEngine& engine);

  // Deletes every cached definition and gives the text pack back.
  void clear();

  // The reference count of a cached path, 0 when it is not cached.
  s32 getReferenceCount(const kTokenPath& path) const;
  s32 getCachedCount() const { return m_cache.getCount(); }
  kiTextPak* getTextPak() const { return m_pTextPak; }

 private:
  typedef ktHashMap<kTokenPath, tStateEngineCommonData, 1> tCache;

  bool isLoading(const kTokenPath& path) const;

  tCache m_cache;
  kiTextPak* m_pTextPak;
  // Paths whose load is under way, outermost first: an include of one of them is a cycle.
  ktArray<kTokenPath> m_loading;
};
