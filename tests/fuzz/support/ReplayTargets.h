#pragma once
// The fuzz targets the replay executable can run, by name; the table ends with a null row.
#include <cstddef>
#include <cstdint>

struct tFuzzReplayTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

extern const tFuzzReplayTarget kFuzzReplayTargets[];
