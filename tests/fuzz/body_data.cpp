// Body data files as the body system reads them from its text pack: the input is the file
// GAMEDATA/BDF/FUZZ.BDF; a line "==> PATH" starts another file of the pack, so the file it
// inherits from is reached too. A foundation is made in a world with collision, a character's
// body component built on it, ticked and hit on each part, and both released.
#include <cstdint>

#include "game/BodySystem/aBodyComponent.h"
#include "game/BodySystem/aBodyComponentFoundation.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

class tQuietOwner : public aiBodyComponentOwner {
 public:
  void getBodyPartName(const kCollisionInstance*, kToken&) const override {}
  bool processMessage(const kToken&, const kMessageVariantArray&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  if (!disc.serveTextPak("GAMEDATA/BDF/BDF_PAK.PAK", qvfuzz::files(data, size, "GAMEDATA/BDF/FUZZ.BDF"))) return 0;
  aBodySystem& bodies = qvfuzz::startTextPakService<aBodySystem>("GAMEDATA/BDF");
  {
    colltest::tCollisionWorld world;
    kString error;
    aBodyComponentFoundation* foundation = bodies.loadPak(true) ? bodies.createBodyComponentFoundation(
                                                                      qvfuzz::path("GAMEDATA/BDF/FUZZ.BDF"), world,
                                                                      kObjectMask(), error)
                                                                : nullptr;
    if (foundation != nullptr) {
      tQuietOwner owner;
      if (aBodyComponent* body = bodies.createBodyComponent(*foundation, kTransform(), owner, error)) {
        world.flushSceneDatabase();
        body->tick(1.0f / 60.0f);
        for (s32 i = 0; i < body->getBodyPartCount(); ++i) {
          body->setBodyPartTransform(i, kTransform());
          body->hitWith(1, -1, kVectorF3(1.0f, 0.0f, 0.0f), 1.0f, body->getBodyPart(i)->getName());
        }
        body->hitWith(1, -1, kVectorF3(1.0f, 0.0f, 0.0f), 1.0f, kToken());
        bodies.releaseBodyComponent(*body);
        world.flushSceneDatabase();
      }
      bodies.releaseBodyComponentFoundation(*foundation);
    }
  }
  qvfuzz::stopTextPakService<aBodySystem>();
  return 0;
}
