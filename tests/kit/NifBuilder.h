#pragma once
// The tests use the dev tools' NIF byte builder, which also writes the sample disc's scene.
#include "tools/src/devtools/NifBuilder.h"
