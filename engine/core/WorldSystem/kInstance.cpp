#include "engine/core/WorldSystem/kInstance.h"

#include "engine/core/ScribeSystem/kScribe.h"

void kInstance::scribecall_transcribe(kScribe& scribe) { scribe.transcribeRevision("kInstance", 1, 1); }

K_IMPLEMENT_REGISTER_FACTORY(kInstance)
