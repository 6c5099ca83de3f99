#include "engine/core/GuiSystem/kGuiGroup.h"

#include <cmath>

#include "engine/core/GuiSystem/kGuiParams.h"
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

void kGuiGroup::onStateChange(bool propagate) {
  if (!propagate || !isPropagateStates()) return;
  // Name and arguments are copied: a child's actions cannot change them under the walk.
  const kToken state = getCurrentStateName();
  const kGuiNamedArgs arguments = getStateArguments();
  for (s32 i = 0; i < m_children.getCount(); ++i) m_children[i]->handleState(state, arguments);
}

namespace {

float kGuiAxis(const kVectorF3& v, s32 axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& kGuiAxis(kVectorF3& v, s32 axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

const kGuiAxisSize& kGuiAxis(const kGuiSize& size, s32 axis) {
  return axis == 0 ? size.getX() : axis == 1 ? size.getY() : size.getZ();
}

// The smallest size / extent over the axes that take part; axes without extent give no
// ratio, and a child with none at all keeps a scale of 1.
float kGuiFitScale(const kVectorF3& size, const kVectorF3& extents, const bool (&uses)[3]) {
  float scale = 0.0f;
  bool any = false;
  for (s32 i = 0; i < 3; ++i) {
    const float extent = kGuiAxis(extents, i);
    if (!uses[i] || extent == 0.0f) continue;
    const float ratio = kGuiAxis(size, i) / extent;
    scale = any ? std::fmin(scale, ratio) : ratio;
    any = true;
  }
  return any ? scale : 1.0f;
}

}  // namespace

void kGuiLayout::layout(const kVectorF3& offered) {
  if (!isVisible()) {
    setExtents(kVectorF3(0.0f, 0.0f, 0.0f));
    return;
  }
  const s32 along = m_orientation & 3;
  // Axis 3 is no axis: it reads as z, as the two bits allow.
  const s32 axis = along > 2 ? 2 : along;
  const bool reversed = ((m_orientation >> 16) & 3) == 1;
  const kGuiSize& own = getObjectSize();
  const u32 count = getChildCount();

  kVectorF3 space = offered;
  for (s32 i = 0; i < 3; ++i)
    if (kGuiAxis(own, i).getType() == kGuiAxisSize::eSizeAbsolute) kGuiAxis(space, i) = kGuiAxis(own, i).getValue();
  float remaining = kGuiAxis(space, axis);

  for (u32 n = 0; n < count; ++n) {
    kGuiObject* child = getChildAt(n);
    const kGuiSize& cellSize = child->getCellSize();
    const kGuiSize& objectSize = child->getObjectSize();
    kVectorF3 cell(0.0f, 0.0f, 0.0f);
    kVectorF3 object(0.0f, 0.0f, 0.0f);
    bool sized[3];
    for (s32 i = 0; i < 3; ++i) {
      const kGuiAxisSize& c = kGuiAxis(cellSize, i);
      const kGuiAxisSize& o = kGuiAxis(objectSize, i);
      if (c.getType() == kGuiAxisSize::eSizeAbsolute) kGuiAxis(cell, i) = c.getValue();
      if (c.getType() == kGuiAxisSize::eSizeFraction) kGuiAxis(cell, i) = kGuiAxis(space, i) * c.getValue();
      if (o.getType() == kGuiAxisSize::eSizeAbsolute) kGuiAxis(object, i) = o.getValue();
      if (o.getType() == kGuiAxisSize::eSizeFraction) kGuiAxis(object, i) = kGuiAxis(cell, i) * o.getValue();
      if (c.getType() == kGuiAxisSize::eSizeActual) kGuiAxis(cell, i) = kGuiAxis(object, i);
      sized[i] = o.getType() != kGuiAxisSize::eSizeActual;
    }
    object = kVectorF3(std::fmin(object.x, cell.x), std::fmin(object.y, cell.y), std::fmin(object.z, cell.z));
    child->layout(object);
    const kVectorF3& extents = child->getExtents();
    const float k = child->isObjectUniformScale() ? kGuiFitScale(object, extents, sized) : 1.0f;
    for (s32 i = 0; i < 3; ++i) {
      if (!sized[i]) {
        kGuiAxis(object, i) = kGuiAxis(extents, i) * k;
        if (kGuiAxis(cellSize, i).getType() == kGuiAxisSize::eSizeActual) kGuiAxis(cell, i) = kGuiAxis(object, i);
      }
      float& c = kGuiAxis(cell, i);
      float& s = kGuiAxis(space, i);
      if (kGuiAxis(own, i).getType() == kGuiAxisSize::eSizeActual) {
        if (i == axis)
          s += c;
        else
          s = std::fmax(s, c);
      } else if (i == axis) {
        c = std::fmin(c, remaining);
        remaining -= c;
      } else {
        c = std::fmin(c, s);
      }
    }
    object = kVectorF3(std::fmin(object.x, cell.x), std::fmin(object.y, cell.y), std::fmin(object.z, cell.z));
    child->setComputedSizes(cell, object);
  }

  static const u32 cMinusBits[3] = {eAlignLeft, eAlignBackward, eAlignBottom};
  static const u32 cPlusBits[3] = {eAlignRight, eAlignForward, eAlignTop};
  static const bool cAllAxes[3] = {true, true, true};
  float cursor = 0.0f;
  for (u32 n = 0; n < count; ++n) {
    kGuiObject* child = getChildAt(n);
    const kVectorF3& c = child->getComputedCellSize();
    const kVectorF3& o = child->getComputedObjectSize();
    const u32 mask = child->getCellAlignmentMask();
    kVectorF3 position(0.0f, 0.0f, 0.0f);
    for (s32 i = 0; i < 3; ++i) {
      float slack;
      if (i == axis) {
        float p = cursor - kGuiAxis(space, i) + kGuiAxis(c, i);
        kGuiAxis(position, i) = reversed ? -p : p;
        cursor += 2.0f * kGuiAxis(c, i);
        slack = kGuiAxis(c, i) - kGuiAxis(o, i);
      } else {
        slack = kGuiAxis(space, i) - kGuiAxis(o, i);
      }
      if (mask & cMinusBits[i]) kGuiAxis(position, i) -= slack;
      if (mask & cPlusBits[i]) kGuiAxis(position, i) += slack;
    }
    child->placeInCell(position, kGuiFitScale(o, child->getExtents(), cAllAxes));
  }
  setExtents(space);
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

void kGuiSlide::onActivate(const kGuiNamedArgs& args) {
  kToken state;
  bool reinit = false;
  bool visible = false;
  bool enabled = false;
  bool eventEnabled = false;
  bool modal = false;
  if (!args.retrieveArgumentValue(kGuiParams::state(), state) ||
      !args.retrieveArgumentValue(kGuiParams::reinit(), reinit) ||
      !args.retrieveArgumentValue(kGuiParams::visible(), visible) ||
      !args.retrieveArgumentValue(kGuiParams::enabled(), enabled) ||
      !args.retrieveArgumentValue(kGuiParams::eventEnabled(), eventEnabled) ||
      !args.retrieveArgumentValue(kGuiParams::modal(), modal))
    return;
  if (modal) m_modal = true;
  if (enabled) setEnabled(true);
  if (eventEnabled) setEventEnabled(true);
  if (visible) setVisible(true);
  if (reinit) changeToInitialState();
  if (!state.isEmpty()) setState(state, args, true, true, true);
}

void kGuiSlide::onDeactivate(const kGuiNamedArgs& args) {
  kToken state;
  bool hide = false;
  bool disabled = false;
  bool eventDisabled = false;
  if (!args.retrieveArgumentValue(kGuiParams::state(), state) || !args.retrieveArgumentValue(kGuiParams::hide(), hide) ||
      !args.retrieveArgumentValue(kGuiParams::disabled(), disabled) ||
      !args.retrieveArgumentValue(kGuiParams::eventDisabled(), eventDisabled))
    return;
  if (disabled) setEnabled(false);
  if (eventDisabled) setEventEnabled(false);
  if (hide) setVisible(false);
  if (!state.isEmpty()) setState(state, args, true, true, true);
}
