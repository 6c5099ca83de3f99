#include "game/PlayStates/aTutMarkupUtil.h"

const kToken aTutMarkupUtil::cJump("<JUMP>");
const kToken aTutMarkupUtil::cAction("<ACTION>");
const kToken aTutMarkupUtil::cAttack("<ATTACK>");
const kToken aTutMarkupUtil::cFire("<FIRE>");
const kToken aTutMarkupUtil::cFPMode("<FIRSTPERSONMODE>");
const kToken aTutMarkupUtil::cCamera("<CAMERA>");
const kToken aTutMarkupUtil::cMovement("<MOVEMENT>");
const char* const aTutMarkupUtil::cJumpChar = ">";
const char* const aTutMarkupUtil::cActionChar = "]";
const char* const aTutMarkupUtil::cAttackChar = "<";
const char* const aTutMarkupUtil::cFireChar = "<";
const char* const aTutMarkupUtil::cFPModeChar = "}";
// The font's camera and movement glyphs sit above the ASCII range.
const char* const aTutMarkupUtil::cCameraChar = "\xA2";
const char* const aTutMarkupUtil::cMovementChar = "\xA3";

void aTutMarkupUtil::parseTutText(kString& text) {
  const struct {
    const kToken& tag;
    const char* glyph;
  } kTutMarkupTags[] = {{cJump, cJumpChar},       {cAction, cActionChar}, {cAttack, cAttackChar},
                        {cFire, cFireChar},       {cFPMode, cFPModeChar}, {cCamera, cCameraChar},
                        {cMovement, cMovementChar}};
  for (const auto& entry : kTutMarkupTags) text.replace(entry.tag.str(), entry.glyph);
}
