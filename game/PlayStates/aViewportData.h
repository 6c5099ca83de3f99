#pragma once
// The screen layout of the level's views: a tree of splits of the unit screen rectangle kept
// depth first, and the fitting of a camera to one of its viewports. An empty tree is one
// full-screen viewport.
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kCameraParams;

class aViewportData {
 public:
  // A split of its parent's rectangle into a first and a second part.
  struct tSplit {
    enum : u32 {
      SPLIT_VERTICAL = 0x1,  // divides top from bottom (the first part is the upper one)
      FIRST_SPLIT = 0x4,     // the first part's subtree follows this node
      SECOND_SPLIT = 0x8,    // the second part's subtree follows the first part's
    };
    float ratio;  // the share of the parent given to the first part, 0 to 1
    u32 flags;
  };

  void clear() { m_splits.clear(); }
  void addSplit(float ratio, u32 flags) { m_splits.add(tSplit{ratio, flags}); }
  s32 getViewportCount() const { return m_splits.getCount() + 1; }
  // The numbered viewport's rectangle (left, top, right, bottom); the whole screen for an
  // empty tree or a number beyond the last viewport.
  void getViewportDimentions(s32 viewport, float& left, float& top, float& right, float& bottom) const;
  // The nodes of the subtree rooted at the index; 0 outside the array.
  s32 getSplitChildCount(s32 index) const;

 private:
  bool visitEachViewportDimentions(s32& position, s32 target, s32& counter, float left, float top, float right,
                                   float bottom, float& outLeft, float& outTop, float& outRight,
                                   float& outBottom) const;

  ktArray<tSplit> m_splits;
};

class aViewportUtility {
 public:
  static void makeSingleViewport(aViewportData& data) { data.clear(); }
  static s32 getViewportCount(const aViewportData& data) { return data.getViewportCount(); }
  // Fits the camera to the viewport: its rectangle and depth range, and an aspect ratio and
  // vertical field of view widened or narrowed by the viewport's shape.
  static void getViewportData(const aViewportData& data, s32 viewport, kCameraParams& camera, float minDepth,
                              float maxDepth, float aspect, float fovY);
};
