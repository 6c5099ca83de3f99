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

// Per-axis values as arrays, so the passes index an axis instead of naming it.
struct tGuiAxes {
  float v[3];
  tGuiAxes() : v{0.0f, 0.0f, 0.0f} {}
  explicit tGuiAxes(const kVectorF3& a) : v{a.x, a.y, a.z} {}
  kVectorF3 vector() const { return kVectorF3(v[0], v[1], v[2]); }
};

const kGuiAxisSize& kGuiAxis(const kGuiSize& size, s32 axis) {
  return axis == 0 ? size.getX() : axis == 1 ? size.getY() : size.getZ();
}

inline float kGuiMin(float a, float b) { return b < a ? b : a; }
inline float kGuiMax(float a, float b) { return b > a ? b : a; }

// The smallest size / extent over the axes that take part. An axis without extent gives
// no ratio (it would divide by zero), and content without any extent keeps a scale of 1.
float kGuiFitScale(const tGuiAxes& size, const tGuiAxes& extents, const bool (&uses)[3]) {
  float scale = 1.0f;
  bool any = false;
  for (s32 i = 0; i < 3; ++i) {
    if (!uses[i] || extents.v[i] == 0.0f) continue;
    const float ratio = size.v[i] / extents.v[i];
    scale = any ? kGuiMin(scale, ratio) : ratio;
    any = true;
  }
  return scale;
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
  kGuiAxisSize::keSizeType ownType[3];
  for (s32 i = 0; i < 3; ++i) ownType[i] = kGuiAxis(own, i).getType();
  const ktArray<kGuiObject*>& children = getChildren();

  tGuiAxes space(offered);
  for (s32 i = 0; i < 3; ++i)
    if (ownType[i] == kGuiAxisSize::eSizeAbsolute) space.v[i] = kGuiAxis(own, i).getValue();
  float remaining = space.v[axis];

  for (kGuiObject* child : children) {
    const kGuiSize& cellSize = child->getCellSize();
    const kGuiSize& objectSize = child->getObjectSize();
    tGuiAxes cell;
    tGuiAxes object;
    bool sized[3];
    bool cellActual[3];
    for (s32 i = 0; i < 3; ++i) {
      const kGuiAxisSize& c = kGuiAxis(cellSize, i);
      const kGuiAxisSize& o = kGuiAxis(objectSize, i);
      if (c.getType() == kGuiAxisSize::eSizeAbsolute) cell.v[i] = c.getValue();
      if (c.getType() == kGuiAxisSize::eSizeFraction) cell.v[i] = space.v[i] * c.getValue();
      if (o.getType() == kGuiAxisSize::eSizeAbsolute) object.v[i] = o.getValue();
      if (o.getType() == kGuiAxisSize::eSizeFraction) object.v[i] = cell.v[i] * o.getValue();
      cellActual[i] = c.getType() == kGuiAxisSize::eSizeActual;
      if (cellActual[i]) cell.v[i] = object.v[i];
      sized[i] = o.getType() != kGuiAxisSize::eSizeActual;
      object.v[i] = kGuiMin(object.v[i], cell.v[i]);
    }
    child->layout(object.vector());
    const tGuiAxes extents(child->getExtents());
    const float k = child->isObjectUniformScale() ? kGuiFitScale(object, extents, sized) : 1.0f;
    for (s32 i = 0; i < 3; ++i) {
      if (!sized[i]) {
        object.v[i] = extents.v[i] * k;
        if (cellActual[i]) cell.v[i] = object.v[i];
      }
      if (ownType[i] == kGuiAxisSize::eSizeActual) {
        if (i == axis)
          space.v[i] += cell.v[i];
        else
          space.v[i] = kGuiMax(space.v[i], cell.v[i]);
      } else if (i == axis) {
        cell.v[i] = kGuiMin(cell.v[i], remaining);
        remaining -= cell.v[i];
      } else {
        cell.v[i] = kGuiMin(cell.v[i], space.v[i]);
      }
      object.v[i] = kGuiMin(object.v[i], cell.v[i]);
    }
    child->setComputedSizes(cell.vector(), object.vector());
  }

  static const u32 cMinusBits[3] = {eAlignLeft, eAlignBackward, eAlignBottom};
  static const u32 cPlusBits[3] = {eAlignRight, eAlignForward, eAlignTop};
  static const bool cAllAxes[3] = {true, true, true};
  float cursor = 0.0f;
  for (kGuiObject* child : children) {
    const tGuiAxes c(child->getComputedCellSize());
    const tGuiAxes o(child->getComputedObjectSize());
    const u32 mask = child->getCellAlignmentMask();
    tGuiAxes position;
    for (s32 i = 0; i < 3; ++i) {
      float slack;
      if (i == axis) {
        const float p = cursor - space.v[i] + c.v[i];
        position.v[i] = reversed ? -p : p;
        cursor += 2.0f * c.v[i];
        slack = c.v[i] - o.v[i];
      } else {
        slack = space.v[i] - o.v[i];
      }
      if (mask & cMinusBits[i]) position.v[i] -= slack;
      if (mask & cPlusBits[i]) position.v[i] += slack;
    }
    child->placeInCell(position.vector(), kGuiFitScale(o, tGuiAxes(child->getExtents()), cAllAxes));
  }
  setExtents(space.vector());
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

void kGuiSlide::onEventEnabledChange() {
  kGuiGroup::onEventEnabledChange();
  const bool open = isEventEnabled();
  if (open && !m_tracedOpen && s_openTrace != nullptr) s_openTrace(*this, s_openTraceContext);
  m_tracedOpen = open;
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
