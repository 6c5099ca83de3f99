// The state-engine system over a real text pack: the cache and its reference counts through
// includes, include cycles and deep chains, references given back when a definition fails
// after its include loaded, silent failures, full reports, and the start-up sequence that
// keeps the hero definitions cached.
#include "engine/framework/StateSystem/kState.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_state_engine_system_test {

using statetest::machine;
typedef std::vector<std::string> tTrace;

const std::string kClassicA =
    "<State name=\"A\" type=\"classic\"><OnEnterActions><Action sendMessage=\"enter(string 'A')\"/></OnEnterActions>"
    "<StateTransitions><StateTransition ifEvent=\"GO\" transitionTo=\"A\"/></StateTransitions></State>";

std::string base() { return machine("<Variable name=\"hp\" type=\"int\" defaultValue=\"5\"/>", kClassicA, "A"); }
std::string including(const char* file, const std::string& rest) {
  return std::string("<StateEngine><Include file=\"") + file + "\"/>" + rest + "</StateEngine>";
}
const std::string kEmptyData = "<Data><Variables/></Data>";
const std::string kNoStates = "<States/>";

class StateSystem : public statetest::StateSystemFixture {};

TEST_F(StateSystem, TheSamePathIsLoadedOnceAndCounted) {
  startStates({{"GAMEDATA/SEL/BASE.SEL", base()}});
  kStateEngineCommonData* first = load("GAMEDATA/SEL/BASE.SEL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(load("gamedata\\sel\\base.sel"), first);
  EXPECT_EQ(count("GAMEDATA/SEL/BASE.SEL"), 2);
  system().unloadStateEngine(*first);
  EXPECT_EQ(count("GAMEDATA/SEL/BASE.SEL"), 1);
  system().unloadStateEngine(*first);
  EXPECT_EQ(count("GAMEDATA/SEL/BASE.SEL"), 0);
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, IncludesCountOnEveryAncestor) {
  startStates({{"A.SEL", base()},
               {"B.SEL", including("A.SEL", kEmptyData + "<States/>")},
               {"C.SEL", including("B.SEL", kEmptyData + "<States/>")}});
  kStateEngineCommonData* c = load("C.SEL");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(count("C.SEL"), 1);
  EXPECT_EQ(count("B.SEL"), 1);
  EXPECT_EQ(count("A.SEL"), 1);
  kStateEngineCommonData* b = load("B.SEL");
  EXPECT_EQ(c->getParent(), b);
  EXPECT_EQ(count("B.SEL"), 2);
  EXPECT_EQ(count("A.SEL"), 2);
  EXPECT_EQ(load("C.SEL"), c);
  EXPECT_EQ(count("C.SEL"), 2);
  EXPECT_EQ(count("B.SEL"), 3);
  EXPECT_EQ(count("A.SEL"), 3);
  // Inherited variables and the inherited default state.
  EXPECT_EQ(c->getVariableDatatype(kToken("hp")), kiStateEngineCommonData::TYPE_INT);
  ASSERT_NE(c->getDefaultState(), nullptr);
  EXPECT_EQ(c->getDefaultState()->getName(), kToken("A"));

  system().unloadStateEngine(*c);
  system().unloadStateEngine(*c);
  EXPECT_EQ(count("C.SEL"), 0);
  EXPECT_EQ(count("B.SEL"), 1);
  EXPECT_EQ(count("A.SEL"), 1);
  system().unloadStateEngine(*b);
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, AParentLoadedDirectlySurvivesItsChildsUnload) {
  startStates({{"A.SEL", base()}, {"B.SEL", including("A.SEL", kEmptyData + "<States/>")}});
  kStateEngineCommonData* a = load("A.SEL");
  kStateEngineCommonData* b = load("B.SEL");
  ASSERT_NE(b, nullptr);
  system().unloadStateEngine(*b);
  EXPECT_EQ(count("B.SEL"), 0);
  EXPECT_EQ(count("A.SEL"), 1);
  system().unloadStateEngine(*a);
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, AFailedParentIsReportedWithoutItsOwnReport) {
  startStates({{"BROKEN.SEL", "<StateEngine><Data/></StateEngine>"},
               {"CHILD.SEL", including("BROKEN.SEL", kEmptyData + "<States/>")}});
  std::string report;
  EXPECT_EQ(load("child.sel", &report), nullptr);
  EXPECT_EQ(report, "\nSTATE ENGINE ERROR:\n- File: CHILD.SEL\nInherited state engine file BROKEN.SEL failed to load\n");
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, IncludeCyclesFailAsInheritedFilesThatFailedToLoad) {
  startStates({{"SELF.SEL", including("self.sel", kEmptyData + "<States/>")},
               {"A.SEL", including("B.SEL", kEmptyData + "<States/>")},
               {"B.SEL", including("A.SEL", kEmptyData + "<States/>")},
               {"C.SEL", including("A.SEL", kEmptyData + "<States/>")}});
  std::string report;
  EXPECT_EQ(load("SELF.SEL", &report), nullptr);
  EXPECT_EQ(report, "\nSTATE ENGINE ERROR:\n- File: SELF.SEL\nInherited state engine file self.sel failed to load\n");
  EXPECT_EQ(load("A.SEL", &report), nullptr);
  EXPECT_EQ(report, "\nSTATE ENGINE ERROR:\n- File: A.SEL\nInherited state engine file B.SEL failed to load\n");
  EXPECT_EQ(load("C.SEL", &report), nullptr);
  EXPECT_EQ(report, "\nSTATE ENGINE ERROR:\n- File: C.SEL\nInherited state engine file A.SEL failed to load\n");
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, ATooDeepChainOfIncludesFails) {
  std::vector<qvtools::TextPakFile> files;
  const int length = kStateEngineSystem::MAX_INCLUDE_DEPTH + 8;
  for (int i = 0; i < length; ++i) {
    const std::string next = "F" + std::to_string(i + 1) + ".SEL";
    files.push_back({"F" + std::to_string(i) + ".SEL",
                     i + 1 < length ? including(next.c_str(), kEmptyData + "<States/>") : base()});
  }
  startStates(files);
  std::string report;
  EXPECT_EQ(load("F0.SEL", &report), nullptr);
  EXPECT_EQ(report, "\nSTATE ENGINE ERROR:\n- File: F0.SEL\nInherited state engine file F1.SEL failed to load\n");
  // Every definition loaded on the way was given back.
  EXPECT_EQ(system().getCachedCount(), 0);
  // A chain within the limit loads.
  const std::string start = "F" + std::to_string(length - kStateEngineSystem::MAX_INCLUDE_DEPTH) + ".SEL";
  kStateEngineCommonData* shorter = load(start.c_str(), &report);
  ASSERT_NE(shorter, nullptr) << report;
  EXPECT_EQ(system().getCachedCount(), kStateEngineSystem::MAX_INCLUDE_DEPTH);
  system().unloadStateEngine(*shorter);
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, ADefinitionFailingAfterItsIncludeGivesTheReferencesBack) {
  startStates({{"A.SEL", base()},
               {"B.SEL", including("A.SEL", kEmptyData + "<States/>")},
               {"BAD.SEL", including("B.SEL", "<Data/><States/>")}});
  std::string report;
  EXPECT_EQ(load("BAD.SEL", &report), nullptr);
  EXPECT_EQ(report,
            "\nSTATE ENGINE ERROR:\n- File: BAD.SEL\n- In the Data tags\nThe Variables tags were not included where "
            "they were expected. They must be a child node of the Data tags, even if you don't plan on having any "
            "state engine variables.\n");
  EXPECT_EQ(system().getCachedCount(), 0);
  // With the chain held elsewhere, the failed load leaves the counts as they were.
  kStateEngineCommonData* b = load("B.SEL");
  EXPECT_EQ(load("BAD.SEL"), nullptr);
  EXPECT_EQ(count("B.SEL"), 1);
  EXPECT_EQ(count("A.SEL"), 1);
  system().unloadStateEngine(*b);
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, InheritanceAcrossFiles) {
  startStates({{"A.SEL", base()},
               {"DUP.SEL", including("A.SEL", "<Data><Variables><Variable name=\"hp\" type=\"float\"/></Variables></Data><States/>")},
               {"NOVARS.SEL", including("A.SEL", "<Data/><States/>")},
               {"REDEF.SEL", including("A.SEL", kEmptyData +
                                                    "<States><State modifies=\"A\"><OnEnterActions><InheritParentSectionItems/>"
                                                    "<Action sendMessage=\"childEnter()\"/></OnEnterActions></State>"
                                                    "</States>")},
               {"COPY.SEL", including("A.SEL", kEmptyData +
                                                   "<States defaultState=\"B\"><State copies=\"A\" name=\"B\"/></States>")}});
  std::string report;
  EXPECT_EQ(load("DUP.SEL", &report), nullptr);
  EXPECT_EQ(report,
            "\nSTATE ENGINE ERROR:\n- File: DUP.SEL\n- In the Data tags\nThe variable name hp is used more than once. "
            "Each Variable name must be unique.\n");
  EXPECT_EQ(load("NOVARS.SEL", &report), nullptr);
  EXPECT_NE(report.find("The Variables tags were not included"), std::string::npos);

  // Without defaultState the child starts in its own version of the parent's default state.
  kStateEngineCommonData* redef = load("REDEF.SEL", &report);
  ASSERT_NE(redef, nullptr) << report;
  const kStateEngineCommonData* parent = redef->getParent();
  ASSERT_NE(parent, nullptr);
  EXPECT_NE(redef->getDefaultState(), parent->getDefaultState());
  statetest::RecordingOwner owner;
  kStateEngine* engine = system().createStateEngine(*redef, owner);
  ASSERT_NE(engine, nullptr);
  engine->tick(0.0f);
  EXPECT_EQ(owner.take(), (tTrace{"enter('A')", "childEnter()"}));
  s32 hp = 0;
  EXPECT_TRUE(engine->getVariable(kToken("hp"), hp));
  EXPECT_EQ(hp, 5);
  system().releaseStateEngine(*engine);

  kStateEngineCommonData* copy = load("COPY.SEL", &report);
  ASSERT_NE(copy, nullptr) << report;
  bool inherited = false;
  EXPECT_NE(copy->getState(kString("A"), inherited), nullptr);
  EXPECT_TRUE(inherited);
  EXPECT_NE(copy->getState(kString("B"), inherited), nullptr);
  EXPECT_FALSE(inherited);
  system().unloadStateEngine(*copy);
  system().unloadStateEngine(*redef);
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, ABadItemIsReportedFromTheFileDown) {
  startStates({{"GAMEDATA/SEL/BAD.SEL",
                machine("", "<State name=\"A\" type=\"classic\"><StateTransitions><StateTransition transitionTo=\"A\"/>"
                            "<StateTransition numberOfUses=\"1\" transitionTo=\"A\"/></StateTransitions></State>",
                        "A")}});
  std::string report;
  EXPECT_EQ(load("GAMEDATA/SEL/BAD.SEL", &report), nullptr);
  EXPECT_EQ(report,
            "\nSTATE ENGINE ERROR:\n- File: GAMEDATA\\SEL\\BAD.SEL\n- In the States tags\n- State: A\n- Section: "
            "StateTransitions\n- Item Number: 2\nYou can not specify a numberOfUses for StateTransitions items - these "
            "items are only ever fired once so the condition makes little sense.\n");
}

TEST_F(StateSystem, FilesWithoutAMachineFailSilently) {
  startStates({{"EMPTY.SEL", ""}, {"COMMENT.SEL", "<!-- nothing -->"}});
  std::string report;
  for (const char* file : {"MISSING.SEL", "EMPTY.SEL", "COMMENT.SEL"}) {
    EXPECT_EQ(load(file, &report), nullptr) << file;
    EXPECT_EQ(report, "untouched") << file;
  }
}

// A file that does not parse fails with its path and the parser's error, even where what came
// before the fault would make a whole machine.
TEST_F(StateSystem, FilesThatDoNotParseAreReported) {
  const std::string whole = base();
  const std::string truncated = whole.substr(0, whole.size() - std::string("</StateEngine>").size());
  struct tCase {
    const char* file;
    std::string text;
    const char* error;
  };
  const std::vector<tCase> cases = {
      {"NOEND.SEL", truncated, "Error reading Element value."},
      {"NOENDLINE.SEL", truncated + "\n", "Error reading Element value."},
      {"CUT.SEL", whole.substr(0, whole.size() / 2), "Failed to read Element name (line 1)"},
      {"MISMATCH.SEL", "<StateEngine>\n<Data></Date>\n</StateEngine>", "Error reading end tag. (line 2)"},
      {"TEXT.SEL", "not xml <", "Error document empty."},
      {"ATTRIBUTE.SEL", "<StateEngine><Data a=\"1/></StateEngine>", "Error parsing Element. (line 1)"},
  };
  std::vector<qvtools::TextPakFile> files;
  for (const tCase& entry : cases) files.push_back({entry.file, entry.text});
  startStates(files);
  for (const tCase& entry : cases) {
    std::string report;
    EXPECT_EQ(load(entry.file, &report), nullptr) << entry.file;
    EXPECT_EQ(report, std::string("\nSTATE ENGINE ERROR:\n- File: ") + entry.file + "\n" + entry.error + "\n")
        << entry.file;
  }
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, AnIncludeThatDoesNotParseFailsItsIncluder) {
  const std::string whole = base();
  startStates({{"CUT.SEL", whole.substr(0, whole.size() - 3)},
               {"CHILD.SEL", including("CUT.SEL", kEmptyData + "<States/>")}});
  std::string report;
  EXPECT_EQ(load("CHILD.SEL", &report), nullptr);
  EXPECT_EQ(report, "\nSTATE ENGINE ERROR:\n- File: CHILD.SEL\nInherited state engine file CUT.SEL failed to load\n");
  EXPECT_EQ(system().getCachedCount(), 0);
}

TEST_F(StateSystem, NothingLoadsWhileThePakIsNotLoaded) {
  startStates({{"A.SEL", base()}}, false);
  std::string report;
  EXPECT_EQ(load("A.SEL", &report), nullptr);
  EXPECT_EQ(report, "untouched");
  ASSERT_TRUE(system().loadPak(true));
  ASSERT_TRUE(system().isPakLoaded());
  kStateEngineCommonData* a = load("A.SEL");
  ASSERT_NE(a, nullptr);
  system().unloadPak();
  EXPECT_FALSE(system().isPakLoaded());
  // Cached, but the pack is gone: no load, no count.
  EXPECT_EQ(load("A.SEL"), nullptr);
  EXPECT_EQ(count("A.SEL"), 1);
  system().unloadStateEngine(*a);
}

TEST_F(StateSystem, ANewPakDirectoryEmptiesTheCache) {
  startStates({{"A.SEL", base()}});
  ASSERT_NE(load("A.SEL"), nullptr);
  EXPECT_EQ(system().getCachedCount(), 1);
  system().setPakDirectory(kString(PAK_DIRECTORY), kString());
  EXPECT_EQ(system().getCachedCount(), 0);
  EXPECT_FALSE(system().isPakLoaded());
  EXPECT_EQ(kTextPakSystem::get()->getPakCount(), 1);
}

TEST_F(StateSystem, StartUpKeepsTheHeroDefinitionsAfterThePakIsUnloaded) {
  const char* hero1 = "GAMEDATA/GAMEOBJECT/Avatar/Player/StandardHero/Pell/PELL.SEL";
  const char* hero2 = "GAMEDATA/GAMEOBJECT/Avatar/Player/StandardHero/Sorrel/SORREL.SEL";
  startStates({{hero1, base()}, {hero2, base()}}, false);
  // At start-up: load the pack at once, load both heroes, drop the pack's texts.
  ASSERT_TRUE(system().loadPak(true));
  kString error;
  kStateEngineCommonData* pell = system().loadStateEngine(qvtest::path(hero1), error);
  kStateEngineCommonData* sorrel = system().loadStateEngine(qvtest::path(hero2), error);
  system().unloadPak();
  ASSERT_NE(pell, nullptr);
  ASSERT_NE(sorrel, nullptr);
  EXPECT_EQ(system().getCachedCount(), 2);
  statetest::RecordingOwner owner;
  kStateEngine* engine = system().createStateEngine(*pell, owner);
  ASSERT_NE(engine, nullptr);
  engine->tick(0.0f);
  EXPECT_EQ(owner.take(), tTrace{"enter('A')"});
  system().releaseStateEngine(*engine);
}

}  // namespace k_state_engine_system_test
