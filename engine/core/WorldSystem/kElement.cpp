#include "engine/core/WorldSystem/kElement.h"

#include "engine/core/ScribeSystem/kScribe.h"

void kElement::scribecall_transcribe(kScribe& scribe) { scribe.transcribeRevision("kElement", 1, 1); }

K_IMPLEMENT_REGISTER_FACTORY(kElement)
