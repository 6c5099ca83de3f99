#include "game/PlayStates/aLevelProfileData.h"

#include <cfloat>
#include <cstring>

#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Math/kRaycastData.h"

namespace {
// The fraction of value across [lo, lo + extent], clamped; a zero extent (a flat axis or a
// single instance) counts as 1 so the fraction stays finite.
float gridFraction(float value, float lo, float extent) {
  if (!(extent > 0.0f)) extent = 1.0f;
  const float f = (value - lo) / extent;
  if (!(f > 0.0f)) return 0.0f;
  return f < 1.0f ? f : 1.0f;
}

void putU16(u8*& out, u32 value) {
  *out++ = static_cast<u8>(value >> 8);
  *out++ = static_cast<u8>(value);
}
void putU32(u8*& out, u32 value) {
  *out++ = static_cast<u8>(value >> 24);
  *out++ = static_cast<u8>(value >> 16);
  *out++ = static_cast<u8>(value >> 8);
  *out++ = static_cast<u8>(value);
}
void putFloat(u8*& out, float value) {
  u32 bits = 0;
  static_assert(sizeof(bits) == sizeof(value));
  std::memcpy(&bits, &value, sizeof(bits));
  putU32(out, bits);
}
// Whole milliseconds, truncated; a time beyond what the field holds keeps its largest value.
u32 milliseconds(double seconds) {
  if (!(seconds > 0.0)) return 0u;
  const double ms = seconds * 1000.0;
  return ms < 4294967295.0 ? static_cast<u32>(ms) : 0xFFFFFFFFu;
}
}  // namespace

void aLevelProfileData::initialise(u32 gridSize, const ktArray<kVectorF3>& centres, const ktArray<float>& radii,
                                   const kTokenPath& output, float fieldOfView, float viewDistance,
                                   kCollisionComponent& collision, ktPrimitiveMask<u32> surfaceMask) {
  m_gridSize = gridSize;
  m_outputFile = output;
  m_fieldOfView = fieldOfView;
  m_viewDistance = viewDistance;
  m_pCollision = &collision;
  m_surfaceMask = surfaceMask;
  m_boundsMin = kVectorF3(FLT_MAX, FLT_MAX, FLT_MAX);
  m_boundsMax = kVectorF3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  const s32 count = centres.getCount() < radii.getCount() ? centres.getCount() : radii.getCount();
  for (s32 i = 0; i < count; ++i) {
    const kVectorF3& c = centres[i];
    const float r = radii[i];
    if (c.x - r < m_boundsMin.x) m_boundsMin.x = c.x - r;
    if (c.y - r < m_boundsMin.y) m_boundsMin.y = c.y - r;
    if (c.z - r < m_boundsMin.z) m_boundsMin.z = c.z - r;
    if (c.x + r > m_boundsMax.x) m_boundsMax.x = c.x + r;
    if (c.y + r > m_boundsMax.y) m_boundsMax.y = c.y + r;
    if (c.z + r > m_boundsMax.z) m_boundsMax.z = c.z + r;
  }
  const float last = gridSize > 0 ? static_cast<float>(gridSize - 1) : 0.0f;
  const float extentX = m_boundsMax.x - m_boundsMin.x;
  const float extentY = m_boundsMax.y - m_boundsMin.y;
  m_objectBounds.clear();
  m_objectBounds.reserve(count);
  for (s32 i = 0; i < count; ++i) {
    const kVectorF3& c = centres[i];
    const float r = radii[i];
    aObjectBounds bounds;
    bounds.firstColumn = static_cast<u16>(gridFraction(c.x - r, m_boundsMin.x, extentX) * last);
    bounds.firstRow = static_cast<u16>(gridFraction(c.y - r, m_boundsMin.y, extentY) * last);
    bounds.lastColumn = static_cast<u16>(gridFraction(c.x + r, m_boundsMin.x, extentX) * last);
    bounds.lastRow = static_cast<u16>(gridFraction(c.y + r, m_boundsMin.y, extentY) * last);
    bounds.centreHeight = c.z;
    m_objectBounds.add(bounds);
  }
  m_cellRecords.clear();
  m_rowCells.clear();
  m_currentRow = 0;
  m_currentColumn = 0;
  m_started = false;
}

float aLevelProfileData::cellX(u32 column) const {
  const float last = m_gridSize > 1 ? static_cast<float>(m_gridSize - 1) : 1.0f;
  return m_boundsMin.x + static_cast<float>(column) / last * (m_boundsMax.x - m_boundsMin.x);
}

float aLevelProfileData::cellY(u32 row) const {
  const float last = m_gridSize > 1 ? static_cast<float>(m_gridSize - 1) : 1.0f;
  return m_boundsMin.y + static_cast<float>(row) / last * (m_boundsMax.y - m_boundsMin.y);
}

void aLevelProfileData::calculateRow() {
  for (aRowCellData& cell : m_rowCells) cell = aRowCellData();
  if (m_pCollision == nullptr) return;
  const u32 row = m_currentRow;
  const float length = m_boundsMax.z - m_boundsMin.z;
  const u32 columns = m_gridSize < static_cast<u32>(m_rowCells.getCount()) ? m_gridSize
                                                                           : static_cast<u32>(m_rowCells.getCount());
  // The row's covered columns, marked once per instance rather than tested once per column.
  // A count of 1 marks a covered column until its ray is cast.
  for (const aObjectBounds& b : m_objectBounds) {
    if (row < b.firstRow || row > b.lastRow) continue;
    for (u32 column = b.firstColumn; column <= b.lastColumn && column < columns; ++column)
      m_rowCells[static_cast<s32>(column)].count = 1;
  }
  ktArray<ktCollisionResult<kRaycastData>> hits;
  for (u32 column = 0; column < columns; ++column) {
    aRowCellData& cell = m_rowCells[static_cast<s32>(column)];
    if (cell.count == 0) continue;
    cell.count = 0;
    const kVectorF3 origin(cellX(column), cellY(row), m_boundsMax.z);
    hits.clear();
    // The hits list is the answer; the return value says nothing about whether any were met.
    m_pCollision->raycast(origin, kUnitVectorF3(kMathUnitNegativeZ), length, m_surfaceMask, ktPrimitiveMask<u32>(),
                          nullptr, hits);
    for (const ktCollisionResult<kRaycastData>& hit : hits) {
      if (cell.count >= MAX_HEIGHTS) break;
      cell.heights[cell.count++] = m_boundsMax.z - hit.data.getDistance() + RAYCAST_OFFSET;
    }
  }
}

bool aLevelProfileData::getNextCell(kVectorF3* positions, u32& count) {
  const u32 n = m_gridSize;
  if (!m_started) {
    m_started = true;
    m_rowCells.setCount(static_cast<s32>(n));
    calculateRow();
  }
  if (m_currentRow == n && m_currentColumn == n) return false;
  for (;;) {
    if (m_currentColumn == n) {
      ++m_currentRow;
      if (m_currentRow >= n) {
        m_currentRow = n;
        save();
        return false;
      }
      calculateRow();
      m_currentColumn = (m_currentRow & 1) != 0 ? n - 1 : 0;
    }
    const u32 column = m_currentColumn;
    bool produced = false;
    const aRowCellData& cell = m_rowCells[static_cast<s32>(column)];
    if (cell.count > 0) {
      aCellRecord record;
      record.column = static_cast<u16>(column);
      record.row = static_cast<u16>(m_currentRow);
      m_cellRecords.add(record);
      for (u32 i = 0; i < cell.count; ++i)
        positions[i] = kVectorF3(cellX(column), cellY(m_currentRow), cell.heights[i]);
      count = cell.count;
      produced = true;
    }
    // Odd rows run from the last column down to 0, then to the end marker.
    if ((m_currentRow & 1) != 0)
      m_currentColumn = column == 0 ? n : column - 1;
    else
      ++m_currentColumn;
    if (produced) return true;
  }
}

void aLevelProfileData::reportCellResults(double primeSeconds, u32 memoryInUse) {
  if (m_cellRecords.isEmpty()) return;
  aCellRecord& record = m_cellRecords[m_cellRecords.getCount() - 1];
  record.primeTimeMs = milliseconds(primeSeconds);
  record.memory = memoryInUse;
}

void aLevelProfileData::reportViewResults(aeViewDirection view, u32 first, u32 second, u32 third, double seconds,
                                          u32 extra0, u32 extra1) {
  if (m_cellRecords.isEmpty() || view < 0 || view >= VIEW_COUNT) return;
  aViewResult& result = m_cellRecords[m_cellRecords.getCount() - 1].views[view];
  result.first = first;
  result.second = second;
  result.third = static_cast<u16>(third);
  result.timeMs = milliseconds(seconds);
  result.extra[0] = static_cast<u8>(extra0);
  result.extra[1] = static_cast<u8>(extra1);
}

void aLevelProfileData::getViewVectors(aeViewDirection view, kVectorF3& forward, kVectorF3& up) {
  static const kVectorF3 forwards[VIEW_COUNT] = {
      kVectorF3(1.0f, 0.0f, 0.0f), kVectorF3(-1.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f),
      kVectorF3(0.0f, -1.0f, 0.0f)};
  if (view < 0 || view >= VIEW_COUNT) return;
  forward = forwards[view];
  up = kVectorF3(0.0f, 0.0f, 1.0f);
}

float aLevelProfileData::getCompletionPercentage() const {
  const u32 n = m_gridSize;
  if (n == 0) return 1.0f;
  if (m_currentRow >= n) return 1.0f;
  const u32 c = (m_currentRow & 1) != 0 ? n - m_currentColumn : m_currentColumn;
  return static_cast<float>(c + m_currentRow * n) / static_cast<float>(n * n);
}

u32 aLevelProfileData::getMemoryUsage() const {
  return static_cast<u32>(sizeof(*this) + m_objectBounds.getCapacity() * sizeof(aObjectBounds) +
                          m_cellRecords.getCapacity() * sizeof(aCellRecord) +
                          m_rowCells.getCapacity() * sizeof(aRowCellData));
}

bool aLevelProfileData::save() {
  kFileSystem* files = kFileSystem::get();
  if (files == nullptr) return false;
  kFile* file = files->open(m_outputFile, 0x8002, kABCFileSystem::DEFAULT_PERMISSIONS);
  if (file == nullptr) return false;
  const bool written = write(*file);
  file->close();
  delete file;
  return written;
}

bool aLevelProfileData::write(kFile& file) const {
  u8 header[HEADER_SIZE];
  u8* out = header;
  putU32(out, FILE_MAGIC);
  putU32(out, FILE_VERSION);
  putU32(out, m_gridSize);
  putU32(out, static_cast<u32>(m_cellRecords.getCount()));
  putFloat(out, m_boundsMin.x);
  putFloat(out, m_boundsMin.y);
  putFloat(out, m_boundsMin.z);
  putFloat(out, 0.0f);
  putFloat(out, m_boundsMax.x);
  putFloat(out, m_boundsMax.y);
  putFloat(out, m_boundsMax.z);
  putFloat(out, 0.0f);
  putFloat(out, m_fieldOfView);
  putFloat(out, m_viewDistance);
  putU32(out, 3);
  putU32(out, 0);
  if (file.write(header, HEADER_SIZE) != static_cast<s32>(HEADER_SIZE)) return false;
  for (const aCellRecord& record : m_cellRecords) {
    u8 bytes[RECORD_SIZE];
    out = bytes;
    putU16(out, record.column);
    putU16(out, record.row);
    for (const aViewResult& view : record.views) {
      putU32(out, view.first);
      putU32(out, view.second);
      putU32(out, view.timeMs);
      putU16(out, view.third);
      *out++ = view.extra[0];
      *out++ = view.extra[1];
    }
    putU32(out, record.primeTimeMs);
    putU32(out, record.memory);
    if (file.write(bytes, RECORD_SIZE) != static_cast<s32>(RECORD_SIZE)) return false;
  }
  return true;
}
