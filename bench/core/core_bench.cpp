// Scene-graph and action throughput: a 10,000-node tree transformed per frame and 10,000
// running actions stepped per frame, reported per node / per action.
#include <benchmark/benchmark.h>

#include <vector>

#include "actions/action_manager.h"
#include "actions/actions.h"
#include "base/ptr.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"

namespace {

constexpr int kCount = 10000;

// A bushy tree: a root with 100 groups of 99 leaves (plus the groups themselves = 10,000 nodes).
eng::Ptr<eng::Node> buildTree() {
  eng::Ptr<eng::Node> root = eng::Node::create();
  int made = 1;
  while (made < kCount) {
    eng::Node* group = eng::Node::create();
    group->setPosition(float(made % 640), float(made % 960));
    root->addChild(group);
    ++made;
    for (int i = 0; i < 99 && made < kCount; ++i, ++made) {
      eng::Node* leaf = eng::Node::create();
      leaf->setContentSize({40, 40});
      leaf->setAnchorPoint({0.5f, 0.5f});
      leaf->setPosition(float(i * 3), float(i * 2));
      leaf->setRotation(float(i));
      leaf->setScale(0.5f + float(i) / 100);
      group->addChild(leaf);
    }
  }
  return root;
}

void visitTenThousandNodes(benchmark::State& state) {
  eng::Ptr<eng::Node> root = buildTree();
  eng::AutoreleasePool::current().drain();
  float angle = 0;
  for (auto _ : state) {
    root->setRotation(angle += 0.5f);  // every world transform changes each frame
    root->updateWorldTransforms(eng::Affine::identity());
    benchmark::DoNotOptimize(root->getChildren().back()->getVisitTransform());
  }
  state.counters["per_node"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void updateTenThousandActions(benchmark::State& state) {
  eng::ActionManager& am = eng::Engine::get().actionManager();
  std::vector<eng::Ptr<eng::Node>> nodes;
  nodes.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    nodes.emplace_back(eng::Node::create());
    eng::FiniteAction* step = (i % 2) ? eng::moveBy(1.0f, {10, 0}) : eng::rotateBy(0.5f, 90);
    am.addAction(eng::repeatForever(step), nodes.back().get(), false);
  }
  eng::AutoreleasePool::current().drain();
  for (auto _ : state) am.update(1.f / 60);
  state.counters["per_action"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  am.removeAll();
}

// A running scene whose one layer holds N nodes, each with a touch listener; the whole layer is
// removed and cleaned up. Linear work: the time per node stays the same from 8k to 16k.
void removeNodesWithListeners(benchmark::State& state) {
  const int count = int(state.range(0));
  eng::Engine& engine = eng::Engine::get();
  engine.reset();
  eng::Ptr<eng::Scene> scene = eng::Scene::create();
  engine.runWithScene(scene.get());
  engine.frame(1.f / 60);
  for (auto _ : state) {
    state.PauseTiming();
    eng::Node* layer = eng::Node::create();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
      eng::Node* n = eng::Node::create();
      layer->addChild(n);
      auto* l = eng::TouchListener::create();
      l->onBegan = [](eng::Touch*) { return false; };
      engine.eventDispatcher().addListenerWithSceneGraphPriority(l, n);
    }
    eng::AutoreleasePool::current().drain();
    state.ResumeTiming();
    layer->removeFromParent(true);
  }
  state.counters["per_node"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine.reset();
}

const bool registered = [] {
  benchmark::RegisterBenchmark("core/remove_nodes_with_listeners", removeNodesWithListeners)
      ->Arg(8192)
      ->Arg(16384)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("core/visit_10k_nodes", visitTenThousandNodes);
  benchmark::RegisterBenchmark("core/update_10k_actions", updateTenThousandActions);
  return true;
}();

}  // namespace
