// Octree colour reduction. Each level of the tree splits the colour cube by
// one bit of red, green and blue; a leaf holds one colour and the number of
// pixels that chose it. When the tree holds too many leaves, the subtrees
// with the fewest pixels (the deeper first) are merged into their mean
// colour until the count fits.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/LColorPalette.h"

namespace {

struct LOctreeNode {
  u8 blue = 0;
  u8 green = 0;
  u8 red = 0;
  u64 pixelCount = 0;  // non-zero: a leaf holding one colour
  std::unique_ptr<std::array<std::unique_ptr<LOctreeNode>, 8>> children;

  bool IsLeaf() const { return pixelCount != 0; }
  bool HasChildren() const {
    if (!children) return false;
    for (const auto& child : *children) {
      if (child) return true;
    }
    return false;
  }
  void TakeColour(u8 b, u8 g, u8 r) { blue = b, green = g, red = r; }
};

struct ColourKey {
  u8 blue, green, red;
  // The child that holds this colour at a level: one bit of each channel.
  u32 GetChildIndex(u32 level) const {
    const u32 bit = 7 - level;
    return (((red >> bit) & 1) << 2) | (((green >> bit) & 1) << 1) | ((blue >> bit) & 1);
  }
};

class LOctreeQuantizer {
 public:
  explicit LOctreeQuantizer(u64 maxLeaves) : maxLeaves_(maxLeaves) {}

  void AddColor(ColourKey key) {
    if (Insert(&root_, key)) ++leafCount_;
    if (leafCount_ > maxLeaves_ + 256) Reduce();
  }

  void BuildPalette(LColorPalette* palette) {
    Reduce();
    palette->entries.clear();
    palette->entries.reserve(leafCount_ * 3);
    ExportLeaves(root_, palette);
    palette->count = palette->entries.size() / 3;
  }

 private:
  struct Reducible {
    LOctreeNode* node;
    u64 depth;
    u64 pixelTotal;
  };

  // True when a new leaf was made.
  static bool Insert(LOctreeNode* node, ColourKey key) {
    u32 level = 0;
    for (;;) {
      if (level == 8) {
        node->TakeColour(key.blue, key.green, key.red);
        ++node->pixelCount;
        return false;
      }
      if (node->IsLeaf()) {
        if (node->blue == key.blue && node->green == key.green && node->red == key.red) {
          ++node->pixelCount;
          return false;
        }
        // A second colour: the leaf's own colour moves one level down.
        if (!node->children) node->children = std::make_unique<std::array<std::unique_ptr<LOctreeNode>, 8>>();
        const ColourKey own{node->blue, node->green, node->red};
        auto child = std::make_unique<LOctreeNode>();
        child->TakeColour(node->blue, node->green, node->red);
        child->pixelCount = node->pixelCount;
        (*node->children)[own.GetChildIndex(level)] = std::move(child);
        node->pixelCount = 0;
      }
      if (!node->HasChildren()) {
        node->TakeColour(key.blue, key.green, key.red);
        node->pixelCount = 1;
        return true;
      }
      auto& slot = (*node->children)[key.GetChildIndex(level)];
      if (!slot) {
        slot = std::make_unique<LOctreeNode>();
        slot->TakeColour(key.blue, key.green, key.red);
        slot->pixelCount = 1;
        return true;
      }
      node = slot.get();
      ++level;
    }
  }

  static void CountLeaves(const LOctreeNode& node, u64* leaves, u64* pixels) {
    if (node.IsLeaf()) {
      ++*leaves;
      *pixels += node.pixelCount;
      return;
    }
    if (!node.children) return;
    for (const auto& child : *node.children) {
      if (child) CountLeaves(*child, leaves, pixels);
    }
  }

  // Pre-order below the node; the root itself never becomes an entry.
  static void CollectReducible(LOctreeNode& node, std::vector<Reducible>* list, u64 level) {
    if (!node.children) return;
    for (auto& child : *node.children) {
      if (!child || child->IsLeaf()) continue;
      u64 leaves = 0;
      u64 pixels = 0;
      CountLeaves(*child, &leaves, &pixels);
      list->push_back({child.get(), level + 1, pixels});
      CollectReducible(*child, list, level + 1);
    }
  }

  // Merges the node's subtree into it: the node becomes a leaf whose colour
  // is the plain mean of its direct children's colours.
  static void Collapse(LOctreeNode* node) {
    if (!node->children) return;
    u32 sum[3] = {};
    u32 merged = 0;
    for (auto& child : *node->children) {
      if (!child) continue;
      Collapse(child.get());
      node->pixelCount += child->pixelCount;
      sum[0] += child->blue, sum[1] += child->green, sum[2] += child->red;
      ++merged;
      child.reset();
    }
    if (merged > 0) node->TakeColour(sum[0] / merged, sum[1] / merged, sum[2] / merged);
  }

  void Reduce() {
    if (leafCount_ <= maxLeaves_) return;
    std::vector<Reducible> list;
    CollectReducible(root_, &list, 0);
    // Fewest pixels first; on a tie the deeper first, then the order of the walk.
    std::stable_sort(list.begin(), list.end(), [](const Reducible& a, const Reducible& b) {
      if (a.pixelTotal != b.pixelTotal) return a.pixelTotal < b.pixelTotal;
      return a.depth > b.depth;
    });
    for (const Reducible& entry : list) {
      if (leafCount_ <= maxLeaves_) break;
      u64 leaves = 0;
      u64 pixels = 0;
      CountLeaves(*entry.node, &leaves, &pixels);
      Collapse(entry.node);
      leafCount_ = leafCount_ + 1 - leaves;
    }
  }

  static void ExportLeaves(const LOctreeNode& node, LColorPalette* palette) {
    if (node.IsLeaf()) {
      palette->entries.push_back(node.blue);
      palette->entries.push_back(node.green);
      palette->entries.push_back(node.red);
      return;
    }
    if (!node.children) return;
    for (const auto& child : *node.children) {
      if (child) ExportLeaves(*child, palette);
    }
  }

  LOctreeNode root_;
  u64 maxLeaves_;
  u64 leafCount_ = 0;
};

}  // namespace

int LOctreeQuantize(LJobContext* job, const LBitmap& source, u64 maxLeaves, LTransparentSums* sums,
                    LColorPalette* palette) {
  LOctreeQuantizer tree(maxLeaves);
  LBitmapPixelCursor in;
  in.InitReader(source, 0);
  for (i32 y = 0; y < source.height; ++y) {
    if (job->IsStopRequested()) return 1;
    job->SetProgress(static_cast<double>(y) / source.height);
    for (i32 x = 0; x < source.width; ++x, in.Next()) {
      const u32 c = in.Read();
      sums->Add(c);
      tree.AddColor({LArgbB(c), LArgbG(c), LArgbR(c)});
    }
  }
  tree.BuildPalette(palette);
  return 0;
}
