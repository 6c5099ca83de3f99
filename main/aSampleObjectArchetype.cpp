#include "main/aSampleObjectArchetype.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleObjectArchetype)
