#pragma once
// The side of a grind rail its riders use: where a touch starts, how a position moves along
// the polyline, and which way a rider faces on a segment.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiGrindableRail {
 public:
  // 0: in the order of the rail's points; 1: against it.
  enum eGrindingMoveDirection : s32 { eMoveAlongPoints = 0, eMoveAgainstPoints = 1 };

  virtual s32 getThunk(const char* name) const = 0;
  // From the touch point: the segment (-1 when none), the start position on its line, the
  // distance from the segment's start, the direction and the distance left to the last point.
  virtual void getStartingGrindRailData(const kVectorF3& point, const kVectorF3& unused, s32& segment,
                                        kVectorF3& position, float& along, eGrindingMoveDirection& direction,
                                        float& toEnd) = 0;
  // Moves by distance along the polyline; the zero vector with reachedEnd set past either end.
  virtual kVectorF3 advancePositionAlongRail(eGrindingMoveDirection direction, s32& segment, float& along,
                                             kVectorF3& segmentDirection, bool& reachedEnd, float distance) = 0;
  virtual kVectorF3 getPlayerFacingDirection(eGrindingMoveDirection direction, s32 segment) const = 0;

 protected:
  ~aiGrindableRail() = default;
};
