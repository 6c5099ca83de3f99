#pragma once
// A world element placed relative to its parent: the element (not owned, may be null) and
// its local transform. The default is no element and the identity transform.
#include <bit>

#include "engine/core/Math/kTransform.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/WorldSystem/kElement.h"

class kChildElement {
 public:
  kChildElement() : m_pElement(nullptr), m_localTransform() {}
  kChildElement(kElement* element, const kTransform& localTransform)
      : m_pElement(element), m_localTransform(localTransform) {}

  kElement* getElement() const { return m_pElement; }
  const kTransform& getLocalTransform() const { return m_localTransform; }
  void setElement(kElement* element) { m_pElement = element; }
  void setLocalTransform(const kTransform& transform) { m_localTransform = transform; }

  // The same element and the eight transform words identical bit for bit.
  bool operator==(const kChildElement& other) const {
    if (m_pElement != other.m_pElement) return false;
    const kVectorF3& ta = m_localTransform.getTranslate();
    const kVectorF3& tb = other.m_localTransform.getTranslate();
    const kQuatF4& ra = m_localTransform.getRotate();
    const kQuatF4& rb = other.m_localTransform.getRotate();
    const float a[8] = {ta.x, ta.y, ta.z, ta.w, ra.x, ra.y, ra.z, ra.w};
    const float b[8] = {tb.x, tb.y, tb.z, tb.w, rb.x, rb.y, rb.z, rb.w};
    for (int i = 0; i < 8; ++i)
      if (std::bit_cast<u32>(a[i]) != std::bit_cast<u32>(b[i])) return false;
    return true;
  }
  bool operator!=(const kChildElement& other) const { return !(*this == other); }

  kElement* m_pElement;
  kTransform m_localTransform;
};

// "Element" (a reference) and "LocalTransform". Saving works on a copy of the transform,
// because the transform's form normalises the rotation it is given and a value may be
// shared by many holders.
template <>
struct kScribeForm<kChildElement> {
  static void transcribe(kScribe& scribe, kChildElement& value, bool) {
    scribe.transcribeReference("Element", value.m_pElement);
    kTransform transform(value.m_localTransform);
    scribe.transcribe("LocalTransform", transform);
    if (scribe.loading() && !scribe.failed()) value.m_localTransform = transform;
  }
};
