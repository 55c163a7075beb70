#include "games/stack_sort/stack_sort.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "StackSort",
                              .registration = "registerTouch",
                              .blackBand = true,
                              .holdTouch = false};

constexpr int kTubes = StackSort::kTubeCount;
constexpr int kItems = StackSort::kItemCount;
constexpr int kCapacity = StackSort::kTubeCapacity;
constexpr int kNone = StackSort::kNothingLifted;

// A picture of the layout: where it stands in each orientation, its z and scale.
struct Placement {
  const char* asset;
  Placed at;
  int z;
  float scale;  // 0: fitted to the picture, see fitItem()
};

// clang-format off
//                                  asset               landscape     portrait      z  scale
constexpr Placement kBackground = {"StackSort_bg.png", {{512, 384},  {384, 512}},  0, 1};
// Tube 0; tube t stands t spacings further right.
constexpr Placement kTube       = {"Sort_tube.png",    {{152, 304},  {114, 432}},  5, 1};
// Items start at the screen centre and are dealt into the tubes from above.
constexpr Placement kItem       = {"SZ_Items%d.png",   {{512, 384},  {384, 512}},  0, 0};

// The portrait screen is only 768 wide: 240 apart from x = 152, the fourth tube would
// stand off the screen with its items out of reach. There the tubes close up to 180
// apart, centred. The places keep the height above the tube's bottom they have in
// landscape, so the bottom item does not hang out of a tube standing 128 higher.
//                              landscape  portrait
constexpr float kTubeSpacing[] = {240,      180};
constexpr float kRestBottom[]  = {170,      298};
constexpr float kLiftHeight[]  = {668,      924};
// clang-format on

constexpr float kRestStep = 150;

// An item shows 140 tall when it is narrower than tall, else 120 wide.
constexpr float kFitHeight = 140;
constexpr float kFitWidth = 120;

constexpr int kPictureCount = 16;
constexpr float kDealRise = 1000;
constexpr double kDealWait = 1.2;
constexpr double kDealTime = 0.8;

constexpr double kTapPause = 0.5;
constexpr double kToLiftTime = 0.2;
constexpr double kSettleTime = 0.3;

constexpr double kCelebrateAfter = 1.0;
constexpr double kCompleteAfterBurst = 2.0;

eng::Vec2 at(const Placement& p) {
  return byOrientation(p.at);
}

float tubeX(int tube) {
  return at(kTube).x + byOrientation(kTubeSpacing[0], kTubeSpacing[1]) * static_cast<float>(tube);
}

std::string itemPicture(int number) {
  char name[32];
  std::snprintf(name, sizeof name, kItem.asset, number);
  return name;
}

void fitItem(eng::Sprite* s) {
  const eng::Size size = s->contentSize();
  s->setScale(size.width < size.height ? kFitHeight / size.height : kFitWidth / size.width);
}

// The game's rules on the tubes seen by kind of picture (1 or 2 in each place, 0
// empty): play asks them of the stacks as they stand, the hint's search of every board
// it reaches.
struct Board {
  std::array<std::array<int, kCapacity>, kTubes> kind{};
  std::array<int, kTubes> count{};

  int top(int t) const { return kind[t][count[t] - 1]; }
  void put(int t, int k) { kind[t][count[t]++] = k; }
  // A tube takes an item when it has room and is empty or shows the same kind on top.
  bool takes(int to, int k) const {
    return count[to] < kCapacity && (count[to] == 0 || top(to) == k);
  }
  bool accepts(int from, int to) const {
    return from != to && count[from] > 0 && takes(to, top(from));
  }
  Board after(int from, int to) const {
    Board b = *this;
    const int k = b.kind[from][--b.count[from]];
    b.kind[from][b.count[from]] = 0;
    b.put(to, k);
    return b;
  }
  // Solved: each kind fills a tube of its own.
  bool done() const {
    int filled = 0;
    for (int t = 0; t < kTubes; ++t)
      filled += count[t] == kCapacity && kind[t][1] == kind[t][0] && kind[t][2] == kind[t][0];
    return filled == 2;
  }
  int key() const {
    int k = 0;
    for (const auto& tube : kind)
      for (int c : tube) k = k * 3 + c;
    return k;
  }
};

int kindOf(const StackSort& g, int id) {
  return g.item(id)->tag() == g.items()[0]->tag() ? 1 : 2;
}

// The stacks as they stand; a lifted item is in none of them.
Board boardOf(const StackSort& g) {
  Board b;
  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n) b.put(t, kindOf(g, g.tubeStacks()[t][n]));
  return b;
}

// The first move of a shortest way to solve the board, if there is one.
std::optional<std::pair<int, int>> firstMoveToSolve(const Board& start) {
  struct Step {
    Board board;
    std::pair<int, int> first;
  };
  std::deque<Step> open;
  std::set<int> seen{start.key()};
  auto expand = [&](const Board& b, const std::optional<std::pair<int, int>>& first) {
    for (int from = 0; from < kTubes; ++from)
      for (int to = 0; to < kTubes; ++to) {
        if (!b.accepts(from, to)) continue;
        Board next = b.after(from, to);
        if (!seen.insert(next.key()).second) continue;
        open.push_back({next, first ? *first : std::make_pair(from, to)});
      }
  };
  if (start.done()) return std::nullopt;
  expand(start, std::nullopt);
  while (!open.empty()) {
    const Step s = open.front();
    open.pop_front();
    if (s.board.done()) return s.first;
    expand(s.board, s.first);
  }
  return std::nullopt;
}

}  // namespace

StackSort::StackSort() : GameView(kTraits) {}

float StackSort::setItemInPipePosY(int n) {
  return byOrientation(kRestBottom[0], kRestBottom[1]) +
         kRestStep * static_cast<float>(std::max(n, 0));
}

float StackSort::liftHeight() const {
  return byOrientation(kLiftHeight[0], kLiftHeight[1]);
}

std::vector<int> StackSort::separateItemsPipevise(int tubes, int items) {
  std::vector<int> counts(static_cast<std::size_t>(std::max(tubes, 0)), 0);
  int left = items;
  for (int& c : counts) {
    if (left <= 0) break;
    const int r = static_cast<int>(platformRandom() % (kCapacity + 1));
    if (r <= left) {
      c = r;
      left -= r;
    }
  }
  while (left > 0) {
    std::vector<int*> roomy;
    for (int& c : counts)
      if (c < kCapacity) roomy.push_back(&c);
    if (roomy.empty()) break;  // more items than room: the rest are not dealt
    for (int* c : roomy) {
      if (left == 0) break;
      ++*c;
      --left;
    }
  }
  std::vector<int> shuffled;
  for (int t : generateRandomValues(0, tubes - 1, 0))
    shuffled.push_back(counts[static_cast<std::size_t>(t)]);
  return shuffled;
}

void StackSort::createContent() {
  background = createSprite(this, kBackground.asset, at(kBackground), kBackground.z,
                            kBackground.scale, kBackground.scale);
  createTubes();
  createItems();
  dealItems();
  liftedFrom_ = kNone;
  liftedItem_ = 0;
}

void StackSort::createTubes() {
  for (int t = 0; t < kTubes; ++t)
    tubes_[t] =
        createSprite(this, kTube.asset, {tubeX(t), at(kTube).y}, kTube.z, kTube.scale, kTube.scale);
}

void StackSort::createItems() {
  const std::vector<int> pictures = generateRandomValues(1, kPictureCount, 2);
  for (int i = 0; i < kItems; ++i) {
    const int number = pictures[i % 2];
    eng::Sprite* s = createSprite(this, itemPicture(number), at(kItem), kItem.z, 1, 1);
    s->setTag(number);
    fitItem(s);
    items_[i] = s;
  }
}

void StackSort::dealItems() {
  const std::vector<int> counts = separateItemsPipevise(kTubes, kItems);
  int id = 1;
  for (int t = 0; t < kTubes; ++t) {
    for (int n = 0; n < counts[t] && id <= kItems; ++n, ++id) {
      tubeStacks_[t][n] = id;
      const eng::Vec2 rest{tubeX(t), setItemInPipePosY(n)};
      eng::Sprite* s = item(id);
      s->setPosition(rest + eng::Vec2{0, kDealRise});
      s->runAction(eng::seq(eng::delay(kDealWait), eng::moveTo(kDealTime, rest)));
    }
  }
}

// --- stacks ------------------------------------------------------------------

void StackSort::pushStackAt(int tube, int id) {
  Row& row = tubeStacks_[tube];
  for (int n = 0; n < kCapacity; ++n)
    if (row[n] == 0) {
      row[n] = id;
      return;
    }
}

int StackSort::popStackAt(int tube) {
  Row& row = tubeStacks_[tube];
  for (int n = kCapacity - 1; n >= 0; --n)
    if (row[n] != 0) return std::exchange(row[n], 0);
  return 0;
}

int StackSort::countStackAt(int tube) const {
  const Row& row = tubeStacks_[tube];
  return static_cast<int>(
      std::count_if(row.begin(), row.begin() + kCapacity, [](int id) { return id != 0; }));
}

int StackSort::lastStackItemAt(int tube) const {
  const int k = countStackAt(tube);
  return k == 0 ? 0 : tubeStacks_[tube][k - 1];
}

bool StackSort::checkViewDone() const {
  return boardOf(*this).done();
}

// --- taps --------------------------------------------------------------------

int StackSort::tubeAt(eng::Vec2 layerPoint) const {
  for (int t = 0; t < kTubes; ++t)
    if (tubes_[t]->boundingBox().contains(layerPoint)) return t;
  return -1;
}

void StackSort::touchBegan() {
  const int t = tubeAt(touchPoint);
  if (t >= 0) tapTube(t);
}

void StackSort::tapTube(int t) {
  TapItem();
  menuButton->setOpacity(254);
  menuButton->runAction(eng::fadeIn(kTapPause));
  if (liftedFrom_ == kNone && countStackAt(t) == 0) return;
  if (t == liftedFrom_)
    resetItemInPipe(t);
  else if (liftedFrom_ == kNone)
    lift(t);
  else
    dropOnto(t);
  if (checkViewDone()) celebrate();
}

void StackSort::lift(int t) {
  liftedFrom_ = t;
  liftedItem_ = popStackAt(t);
  eng::Sprite* s = item(liftedItem_);
  // Moves stack: a settle still under way would carry on from the lift height.
  s->stopAllActions();
  s->setPositionY(liftHeight());
}

void StackSort::dropOnto(int t) {
  if (boardOf(*this).takes(t, kindOf(*this, liftedItem_)))
    setItemInPipe(t);
  else
    resetItemInPipe(liftedFrom_);
}

void StackSort::setItemInPipe(int tube) {
  settleLifted(tube, true);
}

void StackSort::resetItemInPipe(int tube) {
  settleLifted(tube, false);
}

void StackSort::settleLifted(int tube, bool viaLiftHeight) {
  liftedFrom_ = kNone;
  pushStackAt(tube, liftedItem_);
  const float x = tubeX(tube);
  const eng::Vec2 rest{x, setItemInPipePosY(countStackAt(tube) - 1)};
  eng::Sprite* s = item(liftedItem_);
  s->stopAllActions();
  if (viaLiftHeight)
    s->runAction(
        eng::seq(eng::moveTo(kToLiftTime, {x, liftHeight()}), eng::moveTo(kSettleTime, rest)));
  else
    s->runAction(eng::moveTo(kSettleTime, rest));
  liftedItem_ = 0;
}

void StackSort::celebrate() {
  solved_ = true;
  playAprs();
  // The tap's fade (and a later view's pulse) would reopen or animate the gate.
  menuButton->stopAllActions();
  menuButton->setOpacity(254);
  menuButton->runAction(eng::seq(eng::delay(kCelebrateAfter),
                                 eng::callFunc([this] { setParticle(this, designCentre(), true); }),
                                 eng::delay(kCompleteAfterBurst),
                                 eng::callFunc([this] { completeView(); })));
}

// --- the hint ----------------------------------------------------------------

bool StackSort::anythingMoving() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const eng::Sprite* s) { return s->runningActionCount() > 0; });
}

std::optional<Gesture> StackSort::nextMove() const {
  if (solved_ || anythingMoving()) return std::nullopt;
  // The search sees the lifted item back on top of its own tube, where it came from.
  Board b = boardOf(*this);
  if (liftedFrom_ != kNone) b.put(liftedFrom_, kindOf(*this, liftedItem_));
  const auto move = firstMoveToSolve(b);
  auto tap = [this](int t) { return Gesture{Gesture::Kind::Tap, toScreen(*tubes_[t]), {}}; };
  if (liftedFrom_ != kNone) {
    // Carry on with the plan, or put the item back when the plan starts elsewhere.
    if (move && move->first == liftedFrom_) return tap(move->second);
    return tap(liftedFrom_);
  }
  if (!move) return std::nullopt;
  return tap(move->first);
}

}  // namespace pp
