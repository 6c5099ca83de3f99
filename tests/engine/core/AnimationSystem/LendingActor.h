#pragma once
// An actor instance outside any world that can be lent a model as its own (the test keeps the
// model), and an element whose instances are such actors.
#include <deque>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/core/WorldSystem/kElement.h"

namespace qvtest {

class LendingActor : public kActorInstance {
 public:
  ~LendingActor() override { m_pModel = nullptr; }
  // As a model the instance made: its drive switch follows the instance's.
  void lend(kBlendedModel* model) {
    m_pModel = model;
    if (model != nullptr) model->m_driveEnabled = isDriveEnabled();
  }
};

class LendingActorElement : public kElement {
 public:
  kInstance* createInstance(const kTransform&) override { return &actors.emplace_back(); }
  std::deque<LendingActor> actors;
};

}  // namespace qvtest
