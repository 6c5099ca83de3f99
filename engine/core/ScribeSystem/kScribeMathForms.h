#pragma once
// The archived forms of the maths types: named float members, nested composites, and the
// transform, whose quaternion is normalised in both directions.
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kTriangleI3.h"
#include "engine/core/Math/kTriangleI3NormalF3.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/ScribeSystem/kScribe.h"

template <>
struct kScribeForm<kVectorF2> {
  static void transcribe(kScribe& scribe, kVectorF2& value, bool) {
    scribe.transcribe("X", value.x);
    scribe.transcribe("Y", value.y);
  }
};

// "X", "Y", "Z": the three-float vectors, with or without a fourth lane.
template <class V>
struct kScribeXYZForm {
  static void transcribe(kScribe& scribe, V& value, bool) {
    scribe.transcribe("X", value.x);
    scribe.transcribe("Y", value.y);
    scribe.transcribe("Z", value.z);
  }
};

template <>
struct kScribeForm<kVectorF3> : kScribeXYZForm<kVectorF3> {};

template <>
struct kScribeForm<kVectorPF3> : kScribeXYZForm<kVectorPF3> {};


template <>
struct kScribeForm<kQuatF4> {
  static void transcribe(kScribe& scribe, kQuatF4& value, bool) {
    scribe.transcribe("X", value.x);
    scribe.transcribe("Y", value.y);
    scribe.transcribe("Z", value.z);
    scribe.transcribe("W", value.w);
  }
};

template <>
struct kScribeForm<kColour> {
  static void transcribe(kScribe& scribe, kColour& value, bool) {
    float r = value.getRedF();
    float g = value.getGreenF();
    float b = value.getBlueF();
    float a = value.getAlphaF();
    scribe.transcribe("R", r);
    scribe.transcribe("G", g);
    scribe.transcribe("B", b);
    scribe.transcribe("A", a);
    if (scribe.loading()) value = kColour(r, g, b, a);
  }
};

template <>
struct kScribeForm<kPlane> {
  static void transcribe(kScribe& scribe, kPlane& value, bool) {
    kVectorF3 normal(value.getNormal().getReinterpretedAsVectorF3());
    float distance = value.getDistance();
    scribe.transcribe("Normal", normal);
    scribe.transcribe("Distance", distance);
    if (scribe.loading()) {
      value.initialise(kUnitVectorF3(kVectorF3(normal.x, normal.y, normal.z)), kVectorF3(0.0f, 0.0f, 0.0f));
      value.setDistance(distance);
    }
  }
};

template <>
struct kScribeForm<kAABB> {
  static void transcribe(kScribe& scribe, kAABB& value, bool) {
    kVectorF3 minimum(value.getMin());
    kVectorF3 maximum(value.getMax());
    scribe.transcribe("Min", minimum);
    scribe.transcribe("Max", maximum);
    if (scribe.loading()) value = kAABB(minimum, maximum);
  }
};

template <>
struct kScribeForm<kUVCoordF2> {
  static void transcribe(kScribe& scribe, kUVCoordF2& value, bool) {
    scribe.transcribe("U", value.u);
    scribe.transcribe("V", value.v);
  }
};

template <>
struct kScribeForm<kTriangleI3NormalF3> {
  static void transcribe(kScribe& scribe, kTriangleI3NormalF3& value, bool) {
    unsigned short i1 = value.i1;
    unsigned short i2 = value.i2;
    unsigned short i3 = value.i3;
    kVectorF3 normal = value.getNormal();
    scribe.transcribe("I1", i1);
    scribe.transcribe("I2", i2);
    scribe.transcribe("I3", i3);
    scribe.transcribe("Normal", normal);
    if (scribe.loading()) value = kTriangleI3NormalF3(i1, i2, i3, kVectorPF3(normal.x, normal.y, normal.z));
  }
};

// "Position" (the translation's three lanes), "Rotation", "Scale" (the fourth lane). The
// quaternion is normalised afterwards in both directions, so saving normalises the transform
// in memory too; the values written are those from before.
template <>
struct kScribeForm<kTransform> {
  static void transcribe(kScribe& scribe, kTransform& value, bool) {
    kVectorF3 position(value.getTranslate().x, value.getTranslate().y, value.getTranslate().z);
    kQuatF4 rotation(value.getRotate());
    float scale = value.getScale();
    scribe.transcribe("Position", position);
    scribe.transcribe("Rotation", rotation);
    scribe.transcribe("Scale", scale);
    rotation.normalize();
    value.setTranslate(position);
    value.setScale(scale);
    value.setRotate(rotation);
  }
};

template <>
struct kScribeForm<kTriangleI3> {
  static void transcribe(kScribe& scribe, kTriangleI3& value, bool) {
    scribe.transcribe("I1", value.i1);
    scribe.transcribe("I2", value.i2);
    scribe.transcribe("I3", value.i3);
  }
};
