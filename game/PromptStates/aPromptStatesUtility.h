#pragma once
// Makes a prompt state on a heap and pushes it; nothing is pushed when it cannot be made.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aGameEngine;
class aiPromptListener;
class kABCHeap;

class aPromptStatesUtility {
 public:
  static void invokePrompt(kABCHeap& heap, aGameEngine& engine, const kToken& title, const kToken& body,
                           const kToken& ok, s32 controller);
  static void invokePromptOkCancel(kABCHeap& heap, aGameEngine& engine, const kToken& id, const kToken& title,
                                   const kToken& body, const kToken& ok, const kToken& cancel,
                                   aiPromptListener* listener, s32 controller);
};
