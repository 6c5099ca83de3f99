#include "engine/framework/DDFSystem/kDDFSystem.h"

void kDDFSystem::setPakDirectory(const kString& directory, const kString& second) {
  m_imp.setPakDirectory(directory, second, kString("DDF"));
}
