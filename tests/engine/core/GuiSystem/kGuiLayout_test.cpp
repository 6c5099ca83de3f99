#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

// Content of a fixed half-size, whatever it is offered.
class Box : public kGuiObject {
 public:
  Box(const kToken& name, kGuiContext& context, const kVectorF3& box) : kGuiObject(name, context), m_box(box) {}
  void layout(const kVectorF3&) override { setExtents(m_box); }

 private:
  kVectorF3 m_box;
};

struct Child {
  kVectorF3 extents;
  kGuiSize cell;
  kGuiSize object;
  u32 alignment;
  bool uniform;
};

struct Placed {
  float x, y, z, scale;
};

const kGuiSize actual;

class GuiLayoutTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("layouts"), kCameraParams(), kLightDesc()};
  std::vector<Box*> boxes;
  s32 made = 0;

  kGuiLayout* build(s32 orientation, const kGuiSize& size, const std::vector<Child>& children) {
    kGuiLayout* layout = presentation.createLayout(orientation, kToken());
    layout->setObjectSize(size);
    boxes.clear();
    for (const Child& c : children) {
      Box* box = new Box(kToken(("box" + std::to_string(made++)).c_str()), presentation.getContext(), c.extents);
      owned.emplace_back(box);
      box->setCellSize(c.cell);
      box->setObjectSize(c.object);
      box->setCellAlignmentMask(c.alignment);
      box->setObjectUniformScale(c.uniform);
      box->setLocalRotate(kQuatF4(0, 0, 1, 0));
      layout->addChild(box);
      boxes.push_back(box);
    }
    return layout;
  }
  std::vector<std::unique_ptr<Box>> owned;
};

std::string text(const kVectorF3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof(buffer), "(%g %g %g)", v.x, v.y, v.z);
  return buffer;
}

TEST_F(GuiLayoutTest, CellsPlacesAndExtentsAsATable) {
  const kVectorF3 unit(1, 1, 1);
  const kGuiSize cell4x(kGuiAbsolute(4), kGuiActual(), kGuiActual());
  const kGuiSize abs10x(kGuiAbsolute(10), kGuiActual(), kGuiActual());
  const kGuiSize abs5x(kGuiAbsolute(5), kGuiActual(), kGuiActual());
  const kGuiSize obj2x(kGuiAbsolute(2), kGuiActual(), kGuiActual());
  const kGuiSize half(kGuiFraction(0.5f), kGuiActual(), kGuiActual());
  using O = kGuiObject;
  struct Case {
    const char* name;
    s32 orientation;
    kGuiSize size;
    std::vector<Child> children;
    std::vector<Placed> placed;
    const char* cells;  // computed cell half-sizes on the layout axis
    const char* extents;
  } cases[] = {
      {"absolute length hands out cells in order and cuts the last", 0, abs10x,
       {{unit, cell4x, actual, 0, false}, {unit, cell4x, actual, 0, false}, {unit, cell4x, actual, 0, false}},
       {{-6, 0, 0, 1}, {2, 0, 0, 1}, {8, 0, 0, 1}}, "4 4 2", "(10 1 1)"},
      {"children past the end get empty cells", 0, kGuiSize(kGuiAbsolute(4), kGuiActual(), kGuiActual()),
       {{unit, cell4x, actual, 0, false}, {unit, cell4x, actual, 0, false}},
       {{0, 0, 0, 1}, {4, 0, 0, 0}}, "4 0", "(4 1 1)"},
      {"actual size grows with its children, reversed z puts the first on top", 0x10002, actual,
       {{kVectorF3(1, 1, 1), actual, actual, 0, false}, {kVectorF3(1, 1, 2), actual, actual, 0, false}},
       {{0, 0, 2, 1}, {0, 0, -1, 1}}, "1 2", "(1 1 3)"},
      {"actual size along x, first child on the left", 0, actual,
       {{kVectorF3(1, 1, 1), actual, actual, 0, false}, {kVectorF3(2, 1, 1), actual, actual, 0, false}},
       {{-2, 0, 0, 1}, {1, 0, 0, 1}}, "1 2", "(3 1 1)"},
      {"along y", 1, actual,
       {{kVectorF3(1, 1, 1), actual, actual, 0, false}, {kVectorF3(1, 3, 1), actual, actual, 0, false}},
       {{0, -3, 0, 1}, {0, 1, 0, 1}}, "1 3", "(1 4 1)"},
      {"left alignment across the axis", 2, abs5x, {{kVectorF3(2, 1, 1), actual, obj2x, O::eAlignLeft, false}},
       {{-3, 0, 0, 1}}, "1", "(5 1 1)"},
      {"right alignment across the axis", 2, abs5x, {{kVectorF3(2, 1, 1), actual, obj2x, O::eAlignRight, false}},
       {{3, 0, 0, 1}}, "1", "(5 1 1)"},
      {"both bits centre", 2, abs5x,
       {{kVectorF3(2, 1, 1), actual, obj2x, O::eAlignLeft | O::eAlignRight, false}}, {{0, 0, 0, 1}}, "1", "(5 1 1)"},
      {"no bit centres", 2, abs5x, {{kVectorF3(2, 1, 1), actual, obj2x, 0, false}}, {{0, 0, 0, 1}}, "1", "(5 1 1)"},
      {"alignment inside a cell along the axis", 0, abs10x,
       {{unit, cell4x, obj2x, O::eAlignRight, false}, {unit, cell4x, obj2x, O::eAlignLeft, false}},
       {{-4, 0, 0, 1}, {0, 0, 0, 1}}, "4 4", "(10 1 1)"},
      {"top and forward bits move up and forward", 0, kGuiSize(kGuiAbsolute(4), kGuiAbsolute(3), kGuiAbsolute(3)),
       {{unit, cell4x, actual, O::eAlignTop | O::eAlignForward, false}}, {{0, 2, 2, 1}}, "4", "(4 3 3)"},
      {"fractions of the space and of the cell", 0, abs10x, {{unit, half, half, 0, false}},
       {{-5, 0, 0, 1}}, "5", "(10 1 1)"},
      {"uniform scale fits the content to the sized axis", 0, abs10x, {{unit, half, half, 0, true}},
       {{-5, 0, 0, 2.5f}}, "5", "(10 2.5 2.5)"},
      {"content without extent keeps a scale of 1", 0, abs10x,
       {{kVectorF3(0, 0, 0), cell4x, obj2x, 0, true}}, {{-6, 0, 0, 1}}, "4", "(10 0 0)"},
  };
  for (const Case& c : cases) {
    kGuiLayout* layout = build(c.orientation, c.size, c.children);
    layout->layout(kVectorF3(0, 0, 0));
    EXPECT_EQ(text(layout->getExtents()), c.extents) << c.name;
    std::string cells;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const kTransform& local = boxes[i]->getLocalTransform();
      const kVectorF3& t = local.getTranslate();
      const Placed& p = c.placed[i];
      EXPECT_EQ(text(t), text(kVectorF3(p.x, p.y, p.z))) << c.name << " child " << i;
      EXPECT_FLOAT_EQ(local.getScale(), p.scale) << c.name << " child " << i;
      EXPECT_TRUE(std::isfinite(local.getScale())) << c.name;
      // The layout owns its children's rotation.
      EXPECT_EQ(local.getRotate().w, 1.0f) << c.name;
      const kVectorF3& cell = boxes[i]->getComputedCellSize();
      const float along = (c.orientation & 3) == 0 ? cell.x : (c.orientation & 3) == 1 ? cell.y : cell.z;
      char number[32];
      std::snprintf(number, sizeof(number), "%g", along);
      cells += (i ? " " : "") + std::string(number);
    }
    EXPECT_EQ(cells, c.cells) << c.name;
  }
}

TEST_F(GuiLayoutTest, HiddenLayoutsHaveNoExtentsAndLeaveTheirChildrenWhereTheyAre) {
  kGuiLayout* layout = build(0, actual, {{kVectorF3(1, 1, 1), actual, actual, 0, false}});
  boxes[0]->setLocalTranslate(kVectorF3(7, 0, 0));
  layout->setVisible(false);
  layout->layout(kVectorF3(0, 0, 0));
  EXPECT_EQ(text(layout->getExtents()), "(0 0 0)");
  EXPECT_EQ(text(boxes[0]->getLocalTransform().getTranslate()), "(7 0 0)");
}

TEST_F(GuiLayoutTest, OrientationIsAnIntegerPropertyReadAtTheNextPass) {
  kGuiLayout* layout = build(0, actual, {{kVectorF3(1, 1, 1), actual, actual, 0, false},
                                         {kVectorF3(1, 1, 1), actual, actual, 0, false}});
  layout->setIntegerProperty(kGuiProperties::orientation(), 0x10000, 0);
  EXPECT_EQ(layout->getIntegerProperty(kGuiProperties::orientation(), 0), 0x10000);
  layout->layout(kVectorF3(0, 0, 0));
  EXPECT_EQ(text(boxes[0]->getLocalTransform().getTranslate()), "(1 0 0)");
  EXPECT_EQ(text(boxes[1]->getLocalTransform().getTranslate()), "(-1 0 0)");
}

TEST_F(GuiLayoutTest, GroupExtentsHoldRotatedAndScaledChildren) {
  struct Case {
    kVectorF3 box;
    kVectorF3 translate;
    kQuatF4 rotate;
    float scale;
    const char* extents;
  } cases[] = {
      {kVectorF3(1, 1, 1), kVectorF3(3, 0, 0), kQuatF4(), 1.0f, "(4 1 1)"},
      {kVectorF3(1, 2, 3), kVectorF3(0, 0, 0), kQuatF4(), 2.0f, "(2 4 6)"},
      // A quarter turn about z swaps x and y.
      {kVectorF3(1, 2, 3), kVectorF3(0, 0, 0), kQuatF4(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), 1.0f, "(2 1 3)"},
  };
  s32 n = 0;
  for (const Case& c : cases) {
    kGuiGroup* group = presentation.createGroup(kToken());
    Box* box = new Box(kToken(("g" + std::to_string(n++)).c_str()), presentation.getContext(), c.box);
    owned.emplace_back(box);
    group->addChild(box);
    box->setLocalTranslate(c.translate);
    box->setLocalRotate(c.rotate);
    box->setLocalScale(kVectorF3(c.scale, c.scale, c.scale));
    group->layout(kVectorF3(0, 0, 0));
    const kVectorF3& e = group->getExtents();
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "(%.4g %.4g %.4g)", e.x, e.y, e.z);
    EXPECT_STREQ(buffer, c.extents);
    group->setVisible(false);
    group->layout(kVectorF3(0, 0, 0));
    EXPECT_EQ(text(group->getExtents()), "(0 0 0)");
  }
}

}  // namespace
