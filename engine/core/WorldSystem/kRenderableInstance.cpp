#include "engine/core/WorldSystem/kRenderableInstance.h"

const kTypeInfo kRenderableInstance::s_typeinfo = {"kRenderableInstance", &kInstance::s_typeinfo};
