#pragma once
// A line of debug text drawn over the frame: text, colour, position, a visible bit and two
// style bits. The renderer keeps every text made until it is given back; the back end
// draws the visible ones each frame.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kDebugText : public kObject {
 public:
  static constexpr s32 DEFAULT_SIZE = 16;

  kString m_text;
  kColour m_colour = kColour::WHITE;
  s32 m_x = 0;
  s32 m_y = 0;
  s32 m_size = DEFAULT_SIZE;
  bool m_visible = true;
  bool m_style0 = false;
  bool m_style1 = false;

  // A new white text in the renderer's list (null when memory is short).
  static kDebugText* create();
  // Takes the text out of the list and frees it; a text not in the list is left alone.
  static void destroy(const kDebugText& text);
  static s32 getCount();
  static kDebugText* getAt(s32 index);

 private:
  static ktArray<kDebugText*>& list();
};
