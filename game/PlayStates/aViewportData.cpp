#include "game/PlayStates/aViewportData.h"

#include "engine/core/CameraSystem/kCameraParams.h"

s32 aViewportData::getSplitChildCount(s32 index) const {
  // Bounds-checked: a malformed tree (flags promising nodes that are not there) ends at the
  // array's end instead of reading past it.
  if (index < 0 || index >= m_splits.getCount()) return 0;
  s32 count = 1;
  const u32 flags = m_splits[index].flags;
  if ((flags & tSplit::FIRST_SPLIT) != 0) count += getSplitChildCount(index + count);
  if ((flags & tSplit::SECOND_SPLIT) != 0) count += getSplitChildCount(index + count);
  return count;
}

void aViewportData::getViewportDimentions(s32 viewport, float& left, float& top, float& right,
                                          float& bottom) const {
  left = 0.0f;
  top = 0.0f;
  right = 1.0f;
  bottom = 1.0f;
  if (m_splits.getCount() == 0) return;
  s32 position = 0;
  s32 counter = 0;
  float l = 0.0f, t = 0.0f, r = 1.0f, b = 1.0f;
  if (visitEachViewportDimentions(position, viewport, counter, 0.0f, 0.0f, 1.0f, 1.0f, l, t, r, b)) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
}

bool aViewportData::visitEachViewportDimentions(s32& position, s32 target, s32& counter, float left, float top,
                                                float right, float bottom, float& outLeft, float& outTop,
                                                float& outRight, float& outBottom) const {
  if (position < 0 || position >= m_splits.getCount()) return false;
  const s32 size = getSplitChildCount(position);
  if (target >= counter + size + 1) {
    counter += size + 1;
    position += size;
    return false;
  }
  const tSplit& split = m_splits[position];
  ++position;
  const bool vertical = (split.flags & tSplit::SPLIT_VERTICAL) != 0;
  const float cutY = top + split.ratio * (bottom - top);
  const float cutX = left + split.ratio * (right - left);

  float l = left, t = top, r = vertical ? right : cutX, b = vertical ? cutY : bottom;
  if ((split.flags & tSplit::FIRST_SPLIT) != 0) {
    if (visitEachViewportDimentions(position, target, counter, l, t, r, b, outLeft, outTop, outRight, outBottom))
      return true;
  } else {
    if (counter == target) {
      outLeft = l, outTop = t, outRight = r, outBottom = b;
      return true;
    }
    ++counter;
  }

  l = vertical ? left : cutX;
  t = vertical ? cutY : top;
  r = right;
  b = bottom;
  if ((split.flags & tSplit::SECOND_SPLIT) != 0)
    return visitEachViewportDimentions(position, target, counter, l, t, r, b, outLeft, outTop, outRight, outBottom);
  if (counter == target) {
    outLeft = l, outTop = t, outRight = r, outBottom = b;
    return true;
  }
  ++counter;
  return false;
}

void aViewportUtility::getViewportData(const aViewportData& data, s32 viewport, kCameraParams& camera,
                                       float minDepth, float maxDepth, float aspect, float fovY) {
  float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
  data.getViewportDimentions(viewport, left, top, right, bottom);
  const float height = bottom - top;
  // A degenerate (zero-height) viewport keeps the screen's shape rather than dividing by zero.
  const float shape = height > 0.0f ? (right - left) / height : 1.0f;
  const float fov = shape > 1.0f ? fovY : fovY / shape;
  // The parameters take a new viewport only whole, with the rest of the view kept as it is.
  camera = kCameraParams(camera.getPosition(), camera.getDirection(), camera.getStrafe(), camera.getUp(),
                         camera.getNear(), camera.getFar(), fov, camera.getAspectRatio(),
                         kViewport(left, right, top, bottom, minDepth, maxDepth), camera.getProjectionType());
  camera.setAspectRatio(aspect * shape);
}
