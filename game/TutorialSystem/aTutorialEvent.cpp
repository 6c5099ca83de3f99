#include "game/TutorialSystem/aTutorialEvent.h"

#include "engine/core/Xml/kXmlElement.h"
#include "game/TutorialSystem/aTutorialSystem.h"

bool aTutorialEvent::loadXMLData(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "TutorialEvent.loadXmlData passed null pointer. ";
    return false;
  }
  const char* const commandElement = aTutorialSystem::COMMAND_ELEMENT.str();
  const kXmlElement* command = element->FirstChildElement(commandElement);
  if (command == nullptr) {
    error += "No commands found in tutorial event. ";
    return false;
  }
  for (; command != nullptr; command = command->NextSiblingElement(commandElement)) {
    const char* type = command->Attribute(aTutorialSystem::TYPE_ATTRIBUTE.str());
    if (type == nullptr) {
      error += "Command missing type. ";
      return false;
    }
    const char* data = command->Attribute(aTutorialSystem::DATA_ATTRIBUTE.str());
    if (data == nullptr) {
      error += "Command missing data. ";
      return false;
    }
    m_commands.add(tCommand{kToken(type), kToken(data)});
  }
  return true;
}
