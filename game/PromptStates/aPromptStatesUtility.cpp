#include "game/PromptStates/aPromptStatesUtility.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/PromptStates/aPromptState.h"

void aPromptStatesUtility::invokePrompt(kABCHeap& heap, aGameEngine& engine, const kToken& title, const kToken& body,
                                        const kToken& ok, s32 controller) {
  auto* prompt = new (heap) aPromptState();
  if (prompt == nullptr) return;
  prompt->initialise(title, body, ok, controller);
  engine.pushState(prompt);
}

void aPromptStatesUtility::invokePromptOkCancel(kABCHeap& heap, aGameEngine& engine, const kToken& id,
                                                const kToken& title, const kToken& body, const kToken& ok,
                                                const kToken& cancel, aiPromptListener* listener, s32 controller) {
  auto* prompt = new (heap) aPromptState();
  if (prompt == nullptr) return;
  prompt->initialiseOkCancel(id, title, body, ok, cancel, listener, controller);
  engine.pushState(prompt);
}
