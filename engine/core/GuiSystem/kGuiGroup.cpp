#include "engine/core/GuiSystem/kGuiGroup.h"

#include <cmath>

#include "engine/core/GuiSystem/kGuiProperties.h"

void kGuiGroup::addChild(kGuiObject* child) {
  if (child == nullptr || child->getParent() == this) return;
  // An ancestor (or the group itself) as a child would make the tree a loop, and every
  // walk up or down it endless.
  for (const kGuiObject* up = this; up != nullptr; up = up->getParent())
    if (up == child) return;
  if (kGuiObject* parent = child->getParent()) {
    // Only groups adopt, so a parent is always a group.
    ktArray<kGuiObject*>& siblings = static_cast<kGuiGroup*>(parent)->m_children;
    for (s32 i = siblings.getCount() - 1; i >= 0; --i)
      if (siblings[i] == child) siblings.removeAt(i);
    child->setParent(nullptr);
  }
  if (m_children.add(child) != nullptr) child->setParent(this);
}

kGuiObject* kGuiGroup::getChildAt(u32 index) const {
  return index < getChildCount() ? m_children[static_cast<s32>(index)] : nullptr;
}

void kGuiGroup::tick(float dt) {
  if (!isEnabled()) return;
  kGuiObject::tick(dt);
  for (kGuiObject* child : m_children) child->tick(dt);
}

void kGuiGroup::layout(const kVectorF3&) {
  kVectorF3 extents(0.0f, 0.0f, 0.0f);
  if (isVisible()) {
    for (kGuiObject* child : m_children) {
      child->layout(kVectorF3(0.0f, 0.0f, 0.0f));
      const kVectorF3& e = child->getExtents();
      const kTransform& local = child->getLocalTransform();
      for (s32 corner = 0; corner < 8; ++corner) {
        const kVectorF3 c((corner & 1) ? e.x : -e.x, (corner & 2) ? e.y : -e.y, (corner & 4) ? e.z : -e.z);
        const kVectorF3 p = local.getTranslate() + local.getRotate().rotated(c * local.getScale());
        extents.x = std::fmax(extents.x, std::fabs(p.x));
        extents.y = std::fmax(extents.y, std::fabs(p.y));
        extents.z = std::fmax(extents.z, std::fabs(p.z));
      }
    }
  }
  setExtents(extents);
}

void kGuiGroup::queue(kiGuiRenderQueue& queue) {
  if (!isVisible()) return;
  refreshFromParent();
  for (kGuiObject* child : m_children) child->queue(queue);
}

void kGuiGroup::handleEvent(const kGuiEvent& event) {
  if (!isEventEnabled()) return;
  kGuiObject::handleEvent(event);
  for (kGuiObject* child : m_children) child->handleEvent(event);
}

void kGuiGroup::populateAssets() {
  for (kGuiObject* child : m_children) child->populateAssets();
}

void kGuiGroup::depopulateAssets() {
  for (kGuiObject* child : m_children) child->depopulateAssets();
}

bool kGuiGroup::isPopulated() {
  bool populated = true;
  for (kGuiObject* child : m_children) populated = child->isPopulated() && populated;
  return populated;
}

void kGuiGroup::changeToInitialState() {
  kGuiObject::changeToInitialState();
  for (kGuiObject* child : m_children) child->changeToInitialState();
}

void kGuiLayout::setIntegerProperty(const kToken& name, s32 value, u32) {
  if (name == kGuiProperties::orientation()) m_orientation = value;
}

s32 kGuiLayout::getIntegerProperty(const kToken& name, u32) const {
  return name == kGuiProperties::orientation() ? m_orientation : 0;
}

void kGuiSlide::setBooleanProperty(const kToken& name, bool value, u32 channel) {
  if (name == kGuiProperties::modal())
    m_modal = value;
  else
    kGuiObject::setBooleanProperty(name, value, channel);
}

bool kGuiSlide::getBooleanProperty(const kToken& name, u32 channel) const {
  return name == kGuiProperties::modal() ? m_modal : kGuiObject::getBooleanProperty(name, channel);
}

void kGuiSlide::setFloatProperty(const kToken& name, float value, u32 channel) {
  if (name == kGuiProperties::renderOrder())
    m_renderOrder = value;
  else
    kGuiObject::setFloatProperty(name, value, channel);
}

float kGuiSlide::getFloatProperty(const kToken& name, u32 channel) const {
  return name == kGuiProperties::renderOrder() ? m_renderOrder : kGuiObject::getFloatProperty(name, channel);
}
