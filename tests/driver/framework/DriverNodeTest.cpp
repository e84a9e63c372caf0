/*
 * Checks DriverNode, a tree node that keeps an expiring link to its parent and asks the top of the
 * tree for the logger, the driver mutex and the instrument model. Tree builds root, area, a RepCap
 * channel named OutputChannel2 with index 1, and a feature below it. The tests walk that chain:
 * parent and root lookups, repeated-capability lookup by level, and the model gate
 * CheckModelSupported. They also cover what each lookup does once a parent has expired, and the
 * name ImplClassBase::DescribeClass builds.
 */
#include "driver/framework/DriverNode.h"

#include <gtest/gtest.h>

#include "driver/framework/FrameworkExceptions.h"
#include "FrameworkTestSupport.h"

namespace Morvane::OstrelLibraries {
namespace {

// The top of a test tree answers the logger, the mutex and the model itself, as the root does.
class TestRoot final : public DriverNode {
 public:
  // A null parent makes this node the top. Each override answers from the fields below instead of
  // asking upward.
  TestRoot() : DriverNode(nullptr) {}
  std::shared_ptr<Quenly::ILogger> GetLogger() override { return logger; }
  std::recursive_mutex& GetDriverMutex() override { return mutex; }
  std::string GetInstrumentModel() override { return model; }

  std::shared_ptr<Quenly::ILogger> logger;
  std::recursive_mutex mutex;
  std::string model = "71422B";
};

struct Tree {
  std::shared_ptr<TestRoot> root = std::make_shared<TestRoot>();
  std::shared_ptr<DriverNode> area = std::make_shared<DriverNode>(root);
  std::shared_ptr<RepCap> channel = std::make_shared<RepCap>(area, "OutputChannel2", 1);
  std::shared_ptr<DriverNode> feature = std::make_shared<DriverNode>(channel);
};

TEST(DriverNode, WalksUpToParentRootAndMutex) {
  Tree t;
  // GetParent gives the immediate parent and GetRoot climbs to the top. The mutex and model found
  // from the feature are the root's own.
  EXPECT_EQ(t.feature->GetParent(), t.channel);
  EXPECT_EQ(t.feature->GetRoot(), t.root);
  EXPECT_EQ(t.root->GetRoot(), t.root);
  EXPECT_EQ(&t.feature->GetDriverMutex(), &t.root->mutex);
  EXPECT_EQ(t.feature->GetInstrumentModel(), "71422B");
  EXPECT_TRUE(t.feature->IsInstrumentModel("71422B"));
  // The model comparison is case-sensitive.
  EXPECT_FALSE(t.feature->IsInstrumentModel("71422b"));
}

TEST(DriverNode, RepeatedCapabilityByLevel) {
  Tree t;
  // Level 0 is the nearest RepCap above the node. The area has none, so it answers -1 and an empty
  // name; the feature finds the channel's index 1. Level 1 would need a second RepCap, so it also
  // answers -1.
  EXPECT_EQ(t.area->GetRCIndex(0), -1);
  EXPECT_EQ(t.area->GetRCName(0), "");
  EXPECT_EQ(t.feature->GetRCIndex(0), 1);
  EXPECT_EQ(t.feature->GetRCName(0), "OutputChannel2");
  EXPECT_EQ(t.feature->GetRCIndex(1), -1);
  EXPECT_EQ(t.feature->GetRCName(1), "");
  for (const auto& node : {t.feature, std::static_pointer_cast<DriverNode>(t.channel)}) {
    // A negative level is refused on a plain node and on a RepCap alike.
    EXPECT_THROW(node->GetRCIndex(-1), std::invalid_argument);
    try {
      node->GetRCName(-1);
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Parameter \"level\" in GetRCName should >= 0");
    }
  }
}

TEST(DriverNode, OrphanedNodes) {
  auto parent = std::make_shared<TestRoot>();
  auto channel = std::make_shared<RepCap>(parent, "OutputChannel1", 0);
  auto node = std::make_shared<DriverNode>(channel);
  // Dropping the only owner of the channel expires the node's parent link. Parent and mutex
  // lookups then throw NullPointerException naming the lookup.
  channel.reset();
  try {
    node->GetParent();
    FAIL();
  } catch (const NullPointerException& e) {
    EXPECT_STREQ(e.what(), "mpParent expired in DriverNode::GetParent");
  }
  try {
    node->GetDriverMutex();
    FAIL();
  } catch (const NullPointerException& e) {
    EXPECT_STREQ(e.what(), "mpParent expired in DriverNode::GetDriverMutex");
  }
  // The RepCap lookups instead treat an expired parent as no RepCap.
  EXPECT_EQ(node->GetRCIndex(0), -1);
  EXPECT_EQ(node->GetRCName(3), "");
  // Above a channel whose parent has gone, level 1 is not caught.
  auto orphanChannel = std::make_shared<RepCap>(std::make_shared<TestRoot>(), "OutputChannel1", 0);
  // The TestRoot made in the call has no other owner, so it is gone after construction. Level 0 is
  // answered by the channel itself; level 1 needs the parent and throws.
  EXPECT_EQ(orphanChannel->GetRCIndex(0), 0);
  EXPECT_THROW(orphanChannel->GetRCIndex(1), NullPointerException);
  DriverNode unowned(nullptr);
  // A node that no shared_ptr owns cannot give its root and throws std::bad_weak_ptr.
  EXPECT_THROW(unowned.GetRoot(), std::bad_weak_ptr);
}

TEST(DriverNode, ModelGate) {
  Tree t;
  FrameworkTest::RecordingLogger log;
  t.root->logger = log.logger;
  // The list names the models the operation is refused for. 71422B is absent here, so the call
  // passes.
  EXPECT_NO_THROW(t.feature->CheckModelSupported({"71110A", "71120A"}, "SetTracking", true));
  try {
    t.feature->CheckModelSupported({"71110A", "71422B"}, "SetTracking", true);
    FAIL();
  } catch (const OperationNotSupportedException& e) {
    EXPECT_STREQ(e.what(), "Operation is not supported for model 71422B in SetTracking");
  }
  try {
    // With an empty operation name the message has no " in ..." part.
    t.feature->CheckModelSupported({"71422B"}, "", false);
    FAIL();
  } catch (const OperationNotSupportedException& e) {
    EXPECT_STREQ(e.what(), "Operation is not supported for model 71422B");
  }
  // Only the first refusal reaches the log, because it alone passes true as the third argument; it
  // is logged at Error level and indented by two spaces.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], (FrameworkTest::LoggedLine{Quenly::LogLevel::Error,
                                              "  Operation is not supported for model 71422B in SetTracking"}));
  // With no logger set, the gate still throws the refusal.
  t.root->logger.reset();
  EXPECT_THROW(t.feature->CheckModelSupported({"71422B"}, "x", true), OperationNotSupportedException);
}

TEST(DriverNode, ParentlessNodeWithoutOverridesDoesNotRecurse) {
  auto lone = std::make_shared<DriverNode>(nullptr);
  // A node with no overrides and no parent gives a null logger, and its model lookup throws
  // logic_error.
  EXPECT_EQ(lone->GetLogger(), nullptr);
  EXPECT_THROW(lone->GetInstrumentModel(), std::logic_error);
}

class NamedRecord final : public ImplClassBase {
 public:
  std::string ToString() const override { return DescribeClass("Morvane::Orvix::ServiceRequestEventArgsImpl"); }
};

TEST(ImplClassBase, ToStringNamesTheClassWithoutImpl) {
  // DescribeClass keeps the part after the last ::, drops the Impl suffix and appends {...}, so
  // Morvane::Orvix::ServiceRequestEventArgsImpl becomes ServiceRequestEventArgs{...}.
  EXPECT_EQ(NamedRecord().ToString(), "ServiceRequestEventArgs{...}");
}

}  // namespace
}  // namespace Morvane::OstrelLibraries
