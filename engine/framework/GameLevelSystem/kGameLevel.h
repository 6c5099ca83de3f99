#pragma once
// The running level: owns its worlds, its object manager and its other managers, loads
// itself in LOAD_STEP_COUNT staged steps spread over as many frames as they need (so that a
// loading screen keeps drawing), primes around the players and then runs one frame per tick.
// Every game object reaches it through kiGameLevel.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"
#include "engine/framework/DynamicsSystem/kDynamicsSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/keResult.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"

class kABCSceneReplicator;
class kAssetBase;
class kGameLevelRecord;
class kGameObjectRecord;
class kInventory;
class kLightComponent;
class kRecordManager;
class kVisualComponent;
class kWorld;
class kiCollectiblePickupManager;
class kiDDFOwner;
class kiGameLevelSystem;
class kiMessageHandler;
class kiScriptedSequence;

class kGameLevel : public kObject, public kiGameLevel {
 public:
  // The outcome of a loading step.
  typedef ::keResult keResult;
  static constexpr keResult eResultFailed = ::eResultFailed;
  static constexpr keResult eResultSucceeded = ::eResultSucceeded;
  static constexpr keResult eResultSucceededWithErrors = ::eResultSucceededWithErrors;
  static constexpr keResult eResultWaiting = ::eResultWaiting;

  // A loading step: true when it is done; the result is preset to success.
  typedef bool (kGameLevel::*tLoadStep)(keResult& result, kString& error);

  static constexpr s32 LOAD_STEP_COUNT = 17;
  // The record-by-record steps stop after this many seconds.
  static constexpr double LOAD_STEP_BUDGET_SECONDS = 0.02;
  static constexpr float DEFAULT_SKY_FAR_DISTANCE = 1000.0f;
  // The level path that asks for a generated level.
  static const char* const PROCEDURAL_LEVEL_PATH;
  // The asset settings beside a level file: <folder>/<file name>/ASSET.XML.
  static const char* const ASSET_SETTINGS_NAME;
  static const char* const ASSET_SETTINGS_EXTENSION;

  static const kToken CAMERA_CATEGORY_DEBUG;
  static const kToken CAMERA_CATEGORY_SCRIPTED_SEQUENCE;
  static const kToken CAMERA_CATEGORY_PLAYER_FIRST_PERSON;
  static const kToken CAMERA_CATEGORY_LEVEL_SPECIAL;
  static const kToken CAMERA_CATEGORY_PLAYER_SPECIAL;
  static const kToken CAMERA_CATEGORY_PLAYER_MAIN;
  static const kToken LEVEL_CATEGORY_WALL;
  static const kToken LEVEL_CATEGORY_MOVING_SOLID;
  static const kToken LEVEL_CATEGORY_FLOOR;
  static const kToken LEVEL_CATEGORY_PLATFORM;

  kGameLevel();
  virtual ~kGameLevel();
  kGameLevel(const kGameLevel&) = delete;
  kGameLevel& operator=(const kGameLevel&) = delete;
  virtual void setReplicator(kABCSceneReplicator* replicator) { m_pReplicator = replicator; }
  virtual void setCollectiblePickupManager(kiCollectiblePickupManager* manager) { m_pCollectiblePickupManager = manager; }

  // ---- set-up -------------------------------------------------------------------------------
  // Stores the inventory (not owned), the DDF owner and the player count; network mode fixes
  // two players, turns physics off and asks for conservative network use. Registers the
  // camera categories. Always true.
  bool initialise(kInventory* inventory, kiDDFOwner& ddfOwner, s32 logicalPlayerCount, bool networkMode);
  // Appends (duplicates allowed).
  void registerPakOwner(kiTextPakOwner& owner) { m_pakOwners.add(&owner); }
  // With the object manager (once) and the level's systems (duplicates allowed).
  void registerGameLevelSystem(kiGameLevelSystem& system);
  void registerLevelEventListener(kiMessageHandler& listener) { m_levelEventListeners.add(&listener); }

  // ---- loading and priming --------------------------------------------------------------------
  // Takes the paths and appends the LOAD_STEP_COUNT steps; called once per level object.
  void startLoad(const kTokenPath& levelPath, const ktArray<kToken>& additionalArchetypes,
                 const kTokenPath& skyWorldPath, const ktArray<kTokenPath>& soundBankPaths);
  // Runs one step. Finished (true) when the last step is done or a step failed (result 0);
  // progress is the share of the steps done.
  bool updateLoad(keResult& result, float& progress);
  // The objects near the players become active; the worlds start priming.
  void startPrime();
  // Progress is the mean of the two worlds' priming; true when both are done.
  bool updatePrime(float unused, float& progress);

  // ---- the frame --------------------------------------------------------------------------------
  // One level frame; nothing while the level has no world.
  void tick(float timeStep, const ktArray<kVectorF3>& positions);
  void render(const kCameraParams& camera);
  void renderSky(const kCameraParams& camera);
  // The current camera's parameters; false without a current camera.
  bool getLevelCamera(kCameraParams& camera, s32 unused) const;
  // The same seen from the sky world's origin out to its outermost ring; false without a
  // current camera or a sky world.
  bool getSkyCamera(kCameraParams& camera, s32 unused) const;
  void advanceLevelProgression();
  void backtrackLevelProgression();
  void processScriptedSequences();
  // The worlds' viewers and the sound listeners follow the players.
  void updatePebblePositions(const ktArray<kVectorF3>& positions);

  // ---- kiGameLevel --------------------------------------------------------------------------------
  kWorld* getWorld() override { return m_pWorld; }
  void broadcastLevelMessage(const kToken& name, const kMessageVariantArray& args) const override;
  void registerPlayerObject(kGameObject& object) override { m_players.add(&object); }
  void deregisterPlayerObject(kGameObject& object) override;
  kGameObject* getLogicalPlayer(s32 index) const override;
  kGameObject* getActualPlayerObject(s32 index) const override;
  s32 getLogicalPlayerCount() const override { return m_fixedTwoPlayers ? 2 : m_logicalPlayerCount; }
  s32 getActualPlayerObjectCount() const override { return m_players.getCount(); }
  s32 getLogicalPlayerNumberFromGameObject(const kGameObject& object) const override;
  kInventory* getInventory() override { return m_pInventory; }
  const kInventory* getInventory() const override { return m_pInventory; }
  kiCollectiblePickupManager* getCollectiblePickupManager() override { return m_pCollectiblePickupManager; }
  const kiCollectiblePickupManager* getCollectiblePickupManager() const override { return m_pCollectiblePickupManager; }
  kAuralNotificationManager* getAuralNotificationManager() override { return &m_auralNotificationManager; }
  const kAuralNotificationManager* getAuralNotificationManager() const override { return &m_auralNotificationManager; }
  kGameObjectManager* getGameObjectManager() override { return &m_objectManager; }
  const kGameObjectManager* getGameObjectManager() const override { return &m_objectManager; }
  kGameCameraManager* getGameCameraManager() override { return &m_gameCameraManager; }
  const kGameCameraManager* getGameCameraManager() const override { return &m_gameCameraManager; }
  kEventManager* getEventManager() override { return &m_eventManager; }
  const kEventManager* getEventManager() const override { return &m_eventManager; }
  kMediator* getMediator() override { return &m_mediator; }
  const kMediator* getMediator() const override { return &m_mediator; }
  kDynamicsBody* createBody(kGameObject& object, const kVectorF3& position) override;
  void initializeDerivedBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) override;
  void releaseBody(kDynamicsBody& body) override { m_dynamicsSystem.releaseBody(body); }
  kSphereQuery* createSphereQuery() override { return m_querySystem.createSphereQuery(); }
  void releaseSphereQuery(kSphereQuery& query) override { m_querySystem.releaseSphereQuery(query); }
  void enqueueScriptedSequence(kiScriptedSequence& sequence) override { m_scriptedSequenceQueue.add(&sequence); }
  void dequeueScriptedSequence(kiScriptedSequence& sequence) override;
  bool isScriptedSequenceActive() const override {
    return m_pCurrentScriptedSequence != nullptr && m_scriptedSequenceQueue.isEmpty();
  }
  bool usesDynamicShadows() const override { return m_usesDynamicShadows; }
  bool usesProjectedShadows() const override { return m_usesProjectedShadows; }
  bool usesPhysics() const override { return m_usesPhysics; }
  bool beConservativeForNetwork() const override { return m_beConservativeForNetwork; }
  s32 getDifficulty() const override { return m_difficulty; }

  // ---- state --------------------------------------------------------------------------------------
  kWorld* getSkyWorld() const { return m_pSkyWorld; }
  float getSkyFarDistance() const { return m_skyFarDistance; }
  kRecordManager* getRecordManager() const { return m_pRecordManager; }
  s32 getCurrentLoadStep() const { return m_currentLoadStep; }
  s32 getLoadStepCount() const { return m_loadSteps.getCount(); }
  kLightComponent* getLightComponent() const { return m_pLightComponent; }
  kVisualComponent* getVisualComponent() const { return m_pVisualComponent; }
  kDynamicsSystem& getDynamicsSystem() { return m_dynamicsSystem; }
  kQuerySystem& getQuerySystem() { return m_querySystem; }
  kiScriptedSequence* getCurrentScriptedSequence() const { return m_pCurrentScriptedSequence; }
  kiDDFOwner* getDDFOwner() const { return m_pDDFOwner; }
  bool isFixedTwoPlayers() const { return m_fixedTwoPlayers; }
  // The error text of the last step run, empty when it wrote none. Each step's text is also
  // printed, a line for each reason, as the step runs.
  const kString& getLastLoadError() const { return m_lastLoadError; }

  // ---- the loading steps, in order ------------------------------------------------------------------
  bool loadSounds(keResult& result, kString& error);
  // loadPak(false) on every owner in order; the result fails when any owner refuses.
  bool startPakLoads(keResult& result, kString& error);
  // isPakLoaded() on the owners in order, stopping at the first not loaded; waits until all are.
  bool waitForPakLoads(keResult& result, kString& error);
  bool startLoadLevelRecord(keResult& result, kString& error);
  bool waitForBlob(keResult& result, kString& error);
  bool loadLevelRecord(keResult& result, kString& error);
  bool recordResync(keResult& result, kString& error);
  bool posLoadLevelRecord(keResult& result, kString& error);
  bool startLoadSkyWorld(keResult& result, kString& error);
  bool loadSkyWorld(keResult& result, kString& error);
  bool initialiseSystems(keResult& result, kString& error);
  bool startInitialiseGameObjectManager(keResult& result, kString& error);
  bool midInitialiseGameObjectManager(keResult& result, kString& error);
  bool endInitialiseGameObjectManager(keResult& result, kString& error);
  bool loadAdditionalArchetypes(keResult& result, kString& error);
  // unloadPak() on every owner.
  bool unloadPaks(keResult& result, kString& error);

 protected:
  // Builds a generated level into the record; true when it is done. No level is generated
  // in this program: the hook answers false and the load fails.
  virtual bool generateProceduralLevel(kGameLevelRecord& record, keResult& result, kString& error);

 private:
  // The blob of the path and, when the file system has it, the "ASSET.XML" beside it.
  void startBlobLoads(const kTokenPath& path);
  void returnBlobs();
  // The pending blob's bytes when it loaded; null when there is none or its load failed.
  const u8* pendingBytes(s32& size) const;
  // Takes the world and record manager of a loaded record and lists what step 7 re-binds.
  void takeLevelRecord(kGameLevelRecord& record);
  static bool isBinaryArchive(const kTokenPath& path);

  ktArray<tLoadStep> m_loadSteps;
  s32 m_currentLoadStep;
  kRecordManager* m_pRecordManager;
  kTokenPath m_levelPath;
  ktArray<kToken> m_additionalArchetypes;
  kTokenPath m_skyWorldPath;
  ktArray<kTokenPath> m_soundBankPaths;
  float m_skyFarDistance;
  kABCSceneReplicator* m_pReplicator;
  kAuralNotificationManager m_auralNotificationManager;
  kGameObjectManager m_objectManager;
  kDynamicsSystem m_dynamicsSystem;
  kQuerySystem m_querySystem;
  kEventManager m_eventManager;
  kMediator m_mediator;
  kWorld* m_pWorld;
  kWorld* m_pSkyWorld;
  kLightComponent* m_pLightComponent;
  kVisualComponent* m_pVisualComponent;
  kInventory* m_pInventory;
  kiCollectiblePickupManager* m_pCollectiblePickupManager;
  ktArray<kiScriptedSequence*> m_scriptedSequenceQueue;
  kiScriptedSequence* m_pCurrentScriptedSequence;
  s32 m_logicalPlayerCount;
  ktArray<kGameObject*> m_players;
  kGameCameraManager m_gameCameraManager;
  ktArray<kiMessageHandler*> m_levelEventListeners;
  ktArray<kiGameLevelSystem*> m_levelSystems;
  ktArray<kiTextPakOwner*> m_pakOwners;
  kiDDFOwner* m_pDDFOwner;
  s32 m_difficulty;
  kAssetBase* m_pPendingBlob;
  kAssetBase* m_pAssetSettingsBlob;
  ktArray<kToken> m_archetypesToResync;
  ktArray<kGameObjectRecord*> m_recordsToProcess;
  kString m_lastLoadError;
  // The record manager's objects were handed to the object manager's factory.
  bool m_recordManagerHandedOver;

  bool m_usesDynamicShadows : 1;
  bool m_usesProjectedShadows : 1;
  bool m_usesPhysics : 1;
  bool m_beConservativeForNetwork : 1;
  bool m_fixedTwoPlayers : 1;
};
