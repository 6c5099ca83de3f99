#include "kit/renderer/NiBltSource.h"

NiImplementRTTI(NiBltSource, NiObject);
