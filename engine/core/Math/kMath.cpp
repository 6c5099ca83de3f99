#include "engine/core/Math/kMath.h"

#include "engine/core/External/kSystem.h"

float kMath::rand() { return static_cast<float>(kSystem::rand() / 32767.0); }

int32_t kMath::randS32() { return kSystem::rand(); }
