#pragma once
// A scene view learns a world's instances only through the transactions its scene
// database commits. A view must not add or remove views from inside onTransaction.
class kTransaction;

class kABCSceneView {
 public:
  virtual ~kABCSceneView() {}
  virtual void onTransaction(const kTransaction& transaction) = 0;
};
