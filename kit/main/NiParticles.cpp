#include "kit/main/NiParticles.h"

NiImplementRTTI(NiParticlesData, NiGeometryData);
NiImplementRTTI(NiParticles, NiGeometry);

NiParticlesData::~NiParticlesData() {
  _NiFree(m_pfRadii);
  _NiFree(m_pfSizes);
}
