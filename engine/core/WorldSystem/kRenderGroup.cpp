#include "engine/core/WorldSystem/kRenderGroup.h"

void kRenderGroup::setGeometryFlags(u32 flags, bool on) {
  if (kABCGeometryGroup* group = m_group.getObject()) group->setGeometryFlags(flags, on);
  if (on) {
    m_flagsSet |= flags;
    m_flagsCleared &= ~flags;
  } else {
    m_flagsCleared |= flags;
    m_flagsSet &= ~flags;
  }
}

void kRenderGroup::setMaterialValue(keMaterialValue which, u8 value) {
  if (kABCGeometryGroup* group = m_group.getObject()) group->setMaterialValue(which, value);
  for (tValue& record : m_values)
    if (record.which == which) {
      record.value = value;
      return;
    }
  m_values.add(tValue{which, value});
}

void kRenderGroup::setMaterialColour(keMaterialColour which, const kColour& colour) {
  if (kABCGeometryGroup* group = m_group.getObject()) group->setMaterialColour(which, colour);
  for (tColour& record : m_colours)
    if (record.which == which) {
      record.colour = colour;
      return;
    }
  m_colours.add(tColour{colour, which});
}

void kRenderGroup::restoreMaterialColour(keMaterialColour which) {
  if (kABCGeometryGroup* group = m_group.getObject()) group->restoreMaterialColour(which);
  for (s32 i = 0; i < m_colours.getCount(); ++i)
    if (m_colours[i].which == which) {
      m_colours.removeAt(i);
      return;
    }
}

void kRenderGroup::apply() {
  kABCGeometryGroup* group = m_group.getObject();
  if (group == nullptr) return;
  if (m_flagsSet != 0u) group->setGeometryFlags(m_flagsSet, true);
  if (m_flagsCleared != 0u) group->setGeometryFlags(m_flagsCleared, false);
  for (s32 i = m_values.getCount() - 1; i >= 0; --i) group->setMaterialValue(m_values[i].which, m_values[i].value);
  for (s32 i = m_colours.getCount() - 1; i >= 0; --i) group->setMaterialColour(m_colours[i].which, m_colours[i].colour);
}
