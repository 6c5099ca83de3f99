#pragma once
// What the sample shows of the sound banks: one line per bank as it registers with the bank
// manager ("sound: wave bank GAMEDATA/SOUND/MENU.XWB is MENU, 6 waves"). Polled from the
// program's existing per-frame reports.
void reportSoundBanks();

struct kSoundRequest;
// The sound system's request trace: one line per cue and stream request ("sound: prime 3
// GAMEDATA/MUSIC/MENU"), those of world sound instances with their owner, and one per cue or
// stream as it starts playing, with the frame ("sound: frame 97 stream-starts 3 ...").
void reportSoundRequest(const kSoundRequest& request, void* context);
