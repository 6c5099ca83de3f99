#include "game/PlayStates/aProfilePlayState.h"

const kFrameworkTypeInfo aProfilePlayState::s_typeinfo = {"aProfilePlayState", &aPlayState::s_typeinfo};
