#pragma once
// Byte-order test for readers of data written in a fixed order.
#include <bit>
#include <cstdint>

class kEndian {
 public:
  // A fixed underlying type: readers may hand in any 32-bit value from data.
  enum keEndianState : int32_t {
    eLittleEndian = 0,
    eBigEndian = 1,
    // The order of the machine the program runs on (big-endian on the console).
    eNativeEndian = 2,
  };

  kEndian() = delete;

  // True when the two orders differ once eNativeEndian is resolved to this machine's
  // order; false for any value outside the enumeration. Readers of little-endian data set
  // their swap flag to needsSwapping(eLittleEndian, eNativeEndian).
  static bool needsSwapping(keEndianState a, keEndianState b) { return needsSwappingOn(machineOrder(), a, b); }

  // The same test as it comes out on a machine of the given order (eLittleEndian or
  // eBigEndian).
  static bool needsSwappingOn(keEndianState machine, keEndianState a, keEndianState b);

  static constexpr keEndianState machineOrder() {
    return std::endian::native == std::endian::big ? eBigEndian : eLittleEndian;
  }
};
