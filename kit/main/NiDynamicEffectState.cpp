#include "kit/main/NiDynamicEffectState.h"

#include "kit/main/NiTextureEffect.h"

NiDynamicEffectState::~NiDynamicEffectState() {
  ListDelete(m_pkLightHead);
  ListDelete(m_pkProjectedLightHead);
  ListDelete(m_pkProjectedShadowHead);
}

void NiDynamicEffectState::ListDelete(ListItem*& head) {
  while (head) {
    ListItem* next = head->m_pkNextItem;
    delete head;
    head = next;
  }
}

NiDynamicEffectState::ListItem* NiDynamicEffectState::ListCopy(const ListItem* head) {
  ListItem* first = nullptr;
  ListItem** tail = &first;
  for (; head; head = head->m_pkNextItem) {
    ListItem* item = new (head->m_pkEffect, nullptr, 0) ListItem;
    item->m_pkEffect = head->m_pkEffect;
    *tail = item;
    tail = &item->m_pkNextItem;
  }
  return first;
}

bool NiDynamicEffectState::ListInsertSorted(ListItem*& head, NiDynamicEffect* effect) {
  const s32 key = effect->GetIndex();
  ListItem** link = &head;
  while (*link && (*link)->m_pkEffect->GetIndex() < key) link = &(*link)->m_pkNextItem;
  if (*link && (*link)->m_pkEffect->GetIndex() == key) return false;
  ListItem* item = new (effect, nullptr, 0) ListItem;
  item->m_pkEffect = effect;
  item->m_pkNextItem = *link;
  *link = item;
  return true;
}

bool NiDynamicEffectState::ListRemove(ListItem*& head, NiDynamicEffect* effect) {
  const s32 key = effect->GetIndex();
  for (ListItem** link = &head; *link; link = &(*link)->m_pkNextItem) {
    const s32 itemKey = (*link)->m_pkEffect->GetIndex();
    if (itemKey > key) return false;
    if (itemKey == key) {
      ListItem* item = *link;
      *link = item->m_pkNextItem;
      delete item;
      return true;
    }
  }
  return false;
}

bool NiDynamicEffectState::AddEffect(NiDynamicEffect* effect) {
  if (!effect) return false;
  if (effect->GetEffectType() <= NiDynamicEffect::MAX_LIGHT_TYPE) return ListInsertSorted(m_pkLightHead, effect);
  NiTextureEffect* texture = static_cast<NiTextureEffect*>(effect);
  bool result = false;
  switch (texture->GetTextureType()) {
    case NiTextureEffect::PROJECTED_LIGHT:
      result = ListInsertSorted(m_pkProjectedLightHead, effect);
      break;
    case NiTextureEffect::PROJECTED_SHADOW:
      result = ListInsertSorted(m_pkProjectedShadowHead, effect);
      break;
    case NiTextureEffect::ENVIRONMENT_MAP:
      result = m_pkEnvironmentEffect != texture;
      m_pkEnvironmentEffect = texture;
      break;
    case NiTextureEffect::FOG_MAP:
      result = m_pkFogEffect != texture;
      m_pkFogEffect = texture;
      break;
    default:
      break;
  }
  m_bTextureEffects = true;
  return result;
}

bool NiDynamicEffectState::RemoveEffect(NiDynamicEffect* effect) {
  if (!effect) return false;
  if (effect->GetEffectType() <= NiDynamicEffect::MAX_LIGHT_TYPE) return ListRemove(m_pkLightHead, effect);
  NiTextureEffect* texture = static_cast<NiTextureEffect*>(effect);
  bool result = false;
  switch (texture->GetTextureType()) {
    case NiTextureEffect::PROJECTED_LIGHT:
      result = ListRemove(m_pkProjectedLightHead, effect);
      break;
    case NiTextureEffect::PROJECTED_SHADOW:
      result = ListRemove(m_pkProjectedShadowHead, effect);
      break;
    case NiTextureEffect::ENVIRONMENT_MAP:
      result = m_pkEnvironmentEffect == texture;
      if (result) m_pkEnvironmentEffect = nullptr;
      break;
    case NiTextureEffect::FOG_MAP:
      result = m_pkFogEffect == texture;
      if (result) m_pkFogEffect = nullptr;
      break;
    default:
      break;
  }
  m_bTextureEffects = m_pkProjectedLightHead || m_pkProjectedShadowHead || m_pkEnvironmentEffect || m_pkFogEffect;
  return result;
}

NiDynamicEffectState* NiDynamicEffectState::Copy() const {
  NiDynamicEffectState* copy = new (this, nullptr, 0) NiDynamicEffectState;
  copy->m_bTextureEffects = m_bTextureEffects;
  copy->m_pkLightHead = ListCopy(m_pkLightHead);
  copy->m_pkProjectedLightHead = ListCopy(m_pkProjectedLightHead);
  copy->m_pkProjectedShadowHead = ListCopy(m_pkProjectedShadowHead);
  copy->m_pkEnvironmentEffect = m_pkEnvironmentEffect;
  copy->m_pkFogEffect = m_pkFogEffect;
  return copy;
}
