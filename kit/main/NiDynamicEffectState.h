#pragma once
// The dynamic effects that reach one geometry: lights and projected textures in lists kept
// ascending by the effects' unique indices (at most one effect per index), and the one
// environment map and fog map. The state neither owns nor references its effects.
#include "kit/main/NiRefObject.h"
#include "kit/main/NiSmartPointer.h"

class NiDynamicEffect;
class NiTextureEffect;

class NiDynamicEffectState : public NiRefObject {
 public:
  struct ListItem : public NiMemObject {
    ListItem* m_pkNextItem = nullptr;
    NiDynamicEffect* m_pkEffect = nullptr;
  };

  NiDynamicEffectState() = default;
  ~NiDynamicEffectState() override;

  // False for null and for an effect already held (by index).
  bool AddEffect(NiDynamicEffect* effect);
  // False for null and for an effect not held.
  bool RemoveEffect(NiDynamicEffect* effect);
  // An independent state with the same effects; the caller takes the first reference.
  NiDynamicEffectState* Copy() const;

  static bool ListInsertSorted(ListItem*& head, NiDynamicEffect* effect);
  static bool ListRemove(ListItem*& head, NiDynamicEffect* effect);

  bool GetTextureEffects() const { return m_bTextureEffects; }
  const ListItem* GetLightHead() const { return m_pkLightHead; }
  const ListItem* GetProjLightHead() const { return m_pkProjectedLightHead; }
  const ListItem* GetProjShadowHead() const { return m_pkProjectedShadowHead; }
  NiTextureEffect* GetEnvironmentMap() const { return m_pkEnvironmentEffect; }
  NiTextureEffect* GetFogMap() const { return m_pkFogEffect; }

 private:
  static void ListDelete(ListItem*& head);
  static ListItem* ListCopy(const ListItem* head);

  bool m_bTextureEffects = false;
  ListItem* m_pkLightHead = nullptr;
  ListItem* m_pkProjectedLightHead = nullptr;
  ListItem* m_pkProjectedShadowHead = nullptr;
  NiTextureEffect* m_pkEnvironmentEffect = nullptr;
  NiTextureEffect* m_pkFogEffect = nullptr;
};
NiSmartPointer(NiDynamicEffectState);
