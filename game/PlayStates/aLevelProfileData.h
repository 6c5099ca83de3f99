#pragma once
// The grid a profiling run walks over a level: the level's bounds, each instance's cells,
// up to four camera heights per cell found by rays cast straight down, one record per visited
// cell and the file those records are written to.
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kFile;

class aLevelProfileData {
 public:
  enum aeViewDirection { VIEW_POS_X = 0, VIEW_NEG_X = 1, VIEW_POS_Y = 2, VIEW_NEG_Y = 3, VIEW_COUNT = 4 };
  static constexpr float RAYCAST_OFFSET = 15.0f;
  static constexpr u32 MAX_HEIGHTS = 4;
  static constexpr u32 FILE_MAGIC = 0x4C545044;
  static constexpr u32 FILE_VERSION = 1;
  static constexpr u32 HEADER_SIZE = 64;
  static constexpr u32 RECORD_SIZE = 76;

  struct aObjectBounds {
    u16 firstRow, firstColumn, lastRow, lastColumn;
    float centreHeight;
  };
  struct aViewResult {
    u32 first = 0, second = 0, timeMs = 0;
    u16 third = 0;
    u8 extra[2] = {0, 0};
  };
  struct aCellRecord {
    u16 column = 0, row = 0;
    aViewResult views[VIEW_COUNT];
    u32 primeTimeMs = 0;
    u32 memory = 0;
  };
  struct aRowCellData {
    float heights[MAX_HEIGHTS] = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 count = 0;
  };

  aLevelProfileData() = default;
  aLevelProfileData(const aLevelProfileData&) = delete;
  aLevelProfileData& operator=(const aLevelProfileData&) = delete;

  // The grid of gridSize × gridSize cells over the instances (centres and radii in the same
  // order); rays go against the collision component for the surface mask.
  void initialise(u32 gridSize, const ktArray<kVectorF3>& centres, const ktArray<float>& radii,
                  const kTokenPath& output, float fieldOfView, float viewDistance, kCollisionComponent& collision,
                  ktPrimitiveMask<u32> surfaceMask);
  // The camera positions (up to four) of the next cell that has any, walking the rows in a
  // serpentine; false once the grid is done, after the file has been written.
  bool getNextCell(kVectorF3* positions, u32& count);
  void reportCellResults(double primeSeconds, u32 memoryInUse);
  void reportViewResults(aeViewDirection view, u32 first, u32 second, u32 third, double seconds, u32 extra0,
                         u32 extra1);
  // Forward and up of a view direction; both unchanged for any other value.
  static void getViewVectors(aeViewDirection view, kVectorF3& forward, kVectorF3& up);
  float getCompletionPercentage() const;
  // What this object holds: its arrays' capacities and itself.
  u32 getMemoryUsage() const;
  // The current row's covered columns and their camera heights.
  void calculateRow();
  // Writes the file through the file system; false (nothing written) when it cannot open.
  bool save();
  // The header and records; false at the first short write.
  bool write(kFile& file) const;

  u32 getGridSize() const { return m_gridSize; }
  const kTokenPath& getOutputFile() const { return m_outputFile; }
  const ktArray<aObjectBounds>& getObjectBounds() const { return m_objectBounds; }
  const kVectorF3& getBoundsMin() const { return m_boundsMin; }
  const kVectorF3& getBoundsMax() const { return m_boundsMax; }
  const ktArray<aCellRecord>& getCellRecords() const { return m_cellRecords; }
  const ktArray<aRowCellData>& getRowCells() const { return m_rowCells; }
  u32 getCurrentRow() const { return m_currentRow; }
  u32 getCurrentColumn() const { return m_currentColumn; }

 private:
  // The world point of a cell on the grid's plane.
  float cellX(u32 column) const;
  float cellY(u32 row) const;

  u32 m_gridSize = 0;
  kTokenPath m_outputFile;
  kCollisionComponent* m_pCollision = nullptr;
  ktPrimitiveMask<u32> m_surfaceMask;
  ktArray<aObjectBounds> m_objectBounds;
  kVectorF3 m_boundsMin{0.0f, 0.0f, 0.0f};
  kVectorF3 m_boundsMax{0.0f, 0.0f, 0.0f};
  float m_fieldOfView = 1.1780972f;
  float m_viewDistance = 100.0f;
  ktArray<aCellRecord> m_cellRecords;
  ktArray<aRowCellData> m_rowCells;
  u32 m_currentRow = 0;
  u32 m_currentColumn = 0;
  bool m_started = false;
};
