#include "game/PlayStates/aArcadePlayState.h"

const kFrameworkTypeInfo aArcadePlayState::s_typeinfo = {"aArcadePlayState", &aPlayState::s_typeinfo};
