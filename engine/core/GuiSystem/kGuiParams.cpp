#include "engine/core/GuiSystem/kGuiParams.h"

#define QV_GUI_PARAM(accessor)                   \
  const kToken& kGuiParams::accessor() {         \
    static const kToken s_token(#accessor);      \
    return s_token;                              \
  }

QV_GUI_PARAM(ambient)
QV_GUI_PARAM(animationName)
QV_GUI_PARAM(bezier)
QV_GUI_PARAM(button)
QV_GUI_PARAM(cappedState)
QV_GUI_PARAM(changedState)
QV_GUI_PARAM(channel)
QV_GUI_PARAM(cueName)
QV_GUI_PARAM(delta)
QV_GUI_PARAM(direction)
QV_GUI_PARAM(disabled)
QV_GUI_PARAM(duration)
QV_GUI_PARAM(enabled)
QV_GUI_PARAM(eventDisabled)
QV_GUI_PARAM(eventEnabled)
QV_GUI_PARAM(eventName)
QV_GUI_PARAM(hide)
QV_GUI_PARAM(loop)
QV_GUI_PARAM(manual)
QV_GUI_PARAM(maximum)
QV_GUI_PARAM(minimum)
QV_GUI_PARAM(modal)
QV_GUI_PARAM(picked)
QV_GUI_PARAM(pickChanged)
QV_GUI_PARAM(propagate)
QV_GUI_PARAM(propertyName)
QV_GUI_PARAM(propertyValue)
QV_GUI_PARAM(reinit)
QV_GUI_PARAM(reset)
QV_GUI_PARAM(resetTime)
QV_GUI_PARAM(resetInterpolators)
QV_GUI_PARAM(scalar)
QV_GUI_PARAM(screenX)
QV_GUI_PARAM(screenY)
QV_GUI_PARAM(slide)
QV_GUI_PARAM(state)
QV_GUI_PARAM(streamName)
QV_GUI_PARAM(timeScale)
QV_GUI_PARAM(toggleBackward)
QV_GUI_PARAM(toggleState)
QV_GUI_PARAM(visible)
QV_GUI_PARAM(Y1)
QV_GUI_PARAM(Y2)

#undef QV_GUI_PARAM
