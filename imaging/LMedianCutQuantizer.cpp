// Median cut. Colours are collected either exactly (one entry a pixel) when
// the picture has no more distinct 6-bit colours than wanted, or as a
// histogram of 6-bit colours; then the box with the widest channel range is
// split at its median along that channel until there are enough boxes, and
// each box gives its mean colour.

#include <algorithm>
#include <list>
#include <memory>
#include <new>
#include <vector>

#include "foundation/LJobContext.h"
#include "foundation/LOperationProgress.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/LColorPalette.h"

namespace {

// 64 x 64 x 64, one counter for each colour of six bits a channel.
constexpr u32 kBins = 0x40000;

// One colour to sort: red, green, blue bytes and how many pixels it stands for.
struct LColourEntry {
  // Runs from 0 to 63 for histogram entries and from 0 to 255 for exact ones.
  u8 channel[3];
  u64 count;
};

bool LCompareChannel0(const LColourEntry& a, const LColourEntry& b) {
  return a.channel[0] < b.channel[0];
}
bool LCompareChannel1(const LColourEntry& a, const LColourEntry& b) {
  return a.channel[1] < b.channel[1];
}
bool LCompareChannel2(const LColourEntry& a, const LColourEntry& b) {
  return a.channel[2] < b.channel[2];
}

// A run of neighbouring entries in the shared array together with its bounds. Sorting a box
// reorders only its own run, so the other boxes stay valid.
struct LColorBox {
  u64 first = 0;  // index of its first entry
  u64 count = 0;
  u8 min[3] = {};
  u8 max[3] = {};
  // The channel this run is already sorted by, or -1 when its order is unknown.
  i32 sortedBy = -1;

  void ComputeBounds(const LColourEntry* entries) {
    for (int c = 0; c < 3; ++c) min[c] = 255, max[c] = 0;
    for (u64 i = first; i < first + count; ++i) {
      for (int c = 0; c < 3; ++c) {
        min[c] = std::min(min[c], entries[i].channel[c]);
        max[c] = std::max(max[c], entries[i].channel[c]);
      }
    }
  }
  // The widest channel; ties go to the lower channel.
  int WidestChannel() const {
    int widest = 0;
    for (int c = 1; c < 3; ++c) {
      if (max[c] - min[c] > max[widest] - min[widest]) widest = c;
    }
    return widest;
  }
  int Range() const { return max[WidestChannel()] - min[WidestChannel()]; }
};

// Keeps the list from the widest range down; among equal ranges the newest first.
void InsertByRange(std::list<LColorBox>* boxes, const LColorBox& box) {
  auto at = boxes->begin();
  while (at != boxes->end() && at->Range() > box.Range()) ++at;
  boxes->insert(at, box);
}

// One run of median cut over one source: Quantize collects the entries, splits them into boxes and
// turns the boxes into palette entries. The entry array and the box list carry the data from one
// step to the next.
class LMedianCutQuantizer {
 public:
  LMedianCutQuantizer(const LBitmap& source, u64 maxColors, LTransparentSums* sums)
      : source_(source), maxColors_(maxColors), sums_(sums) {}

  int Quantize(LJobContext* job, LColorPalette* palette) {
    LOperationProgress collecting(job, 0, 0.4);
    const int collected = CollectColors(&collecting);
    if (collected != 0) return collected;
    LOperationProgress splitting(job, 0.4, 0.5);
    if (SplitBoxes(&splitting) != 0) return 1;
    BuildPalette(palette);
    return 0;
  }

 private:
  // The counters of 6-bit colours, then either the histogram entries or
  // every pixel's exact colour.
  int CollectColors(LJobContext* job) {
    job->SetProgress(0);
    // The trailing parentheses set the counters to zero, which the counting below relies on.
    std::unique_ptr<u32[]> bins(new (std::nothrow) u32[kBins]());
    if (!bins) return 2;
    if (job->IsStopRequested()) return 1;
    LBitmapPixelCursor in;
    in.InitReader(source_, 0);
    for (; !in.AtEnd(); in.Next()) {
      const u32 c = in.Read();
      sums_->Add(c);
      // Blue takes the high six bits, green the middle and red the low ones: blue 255, green 128,
      // red 7 count in bin (63 << 12) + (32 << 6) + 1 = 260097.
      ++bins[((LArgbB(c) >> 2) << 12) | ((LArgbG(c) >> 2) << 6) | (LArgbR(c) >> 2)];
    }
    if (job->IsStopRequested()) return 1;
    u64 distinct = 0;
    for (u32 i = 0; i < kBins; ++i) distinct += bins[i] != 0;
    if (job->IsStopRequested()) return 1;
    // The exact way is taken only when the 6-bit colours fit the wanted number. The exact colours
    // may still be more, since up to 64 of them share one bin, so splitting and averaging are
    // needed there too.
    histogram_ = maxColors_ < distinct;
    if (histogram_) {
      if (!Reserve(distinct)) return 2;
      for (u32 i = 0; i < kBins; ++i) {
        if (i % 1000 == 0 && job->IsStopRequested()) return 1;
        if (bins[i] == 0) continue;
        // Takes the bin number apart again into red, green and blue, the reverse of the packing
        // above.
        entries_[entryCount_++] = {{static_cast<u8>(i & 63), static_cast<u8>((i >> 6) & 63), static_cast<u8>(i >> 12)},
                                   bins[i]};
      }
    }
    // The counters are no longer needed and are freed before the exact way asks for one entry per
    // pixel.
    bins.reset();
    job->SetProgress(0.5);
    if (job->IsStopRequested()) return 1;
    if (!histogram_) {
      const u64 n = static_cast<u64>(source_.width) * static_cast<u64>(source_.height);
      if (!Reserve(n)) return 2;
      // The second pass over the pixels leaves sums_ alone, as the first has already added each of
      // them.
      in.InitReader(source_, 0);
      for (u64 i = 0; !in.AtEnd(); in.Next(), ++i) {
        if (i % 1000 == 0 && job->IsStopRequested()) return 1;
        const u32 c = in.Read();
        entries_[entryCount_++] = {{LArgbR(c), LArgbG(c), LArgbB(c)}, 1};
      }
    }
    job->SetProgress(1.0);
    return 0;
  }

  // The new entries are not initialised; the callers ask for exactly as many as they then fill.
  bool Reserve(u64 n) {
    entries_.reset(new (std::nothrow) LColourEntry[n]);
    entryCount_ = 0;
    return entries_ != nullptr;
  }

  // Starts with one box around all entries and keeps replacing the widest by its two halves. With
  // maxColors_ below 2 that single box stays, and the palette gets one mean colour.
  int SplitBoxes(LJobContext* job) {
    LColorBox all;
    all.count = entryCount_;
    all.ComputeBounds(entries_.get());
    boxes_.push_back(all);
    job->SetProgress(0.1);
    if (job->IsStopRequested()) return 1;
    if (maxColors_ < 2) return 0;
    for (u64 boxCount = 1; boxCount < maxColors_;) {
      LColorBox box = boxes_.front();
      // A single entry has range 0, and the list runs from the widest down, so no other box has a
      // range left to split.
      if (box.count == 1) return 0;
      boxes_.pop_front();
      const int channel = box.WidestChannel();
      LColourEntry* begin = entries_.get() + box.first;
      // The halves of a sorted run are sorted themselves, so a box cut again along the same
      // channel needs no new sort.
      if (box.sortedBy != channel) {
        static constexpr bool (*kCompare[3])(const LColourEntry&, const LColourEntry&) = {
            LCompareChannel0, LCompareChannel1, LCompareChannel2};
        std::sort(begin, begin + box.count, kCompare[channel]);
      }
      // The median by number of entries, which is right when each stands for one pixel; the first
      // half gets the odd one.
      u64 k = (box.count + 1) >> 1;
      if (histogram_) {
        u64 total = 0;
        for (u64 i = 0; i < box.count; ++i) total += begin[i].count;
        const u64 half = total >> 1;
        u64 sum = 0;
        // The median by pixels: k grows until the first k entries hold half of them. Counts 5, 1,
        // 1, 1 have half = 4 and give k = 1. The bound leaves at least one entry for the high box,
        // so 1, 1, 1, 5 give k = 3.
        for (k = 1; k < box.count - 1; ++k) {
          sum += begin[k - 1].count;
          if (sum >= half) break;
        }
      }
      LColorBox low;
      low.first = box.first;
      low.count = k;
      LColorBox high;
      high.first = box.first + k;
      high.count = box.count - k;
      for (LColorBox* part : {&low, &high}) {
        part->sortedBy = channel;
        part->ComputeBounds(entries_.get());
        InsertByRange(&boxes_, *part);
      }
      ++boxCount;
      if (boxCount % 10 == 0) {
        job->SetProgress(static_cast<double>(boxCount) / maxColors_ * 0.9);
        if (job->IsStopRequested()) return 1;
      }
    }
    return 0;
  }

  void BuildPalette(LColorPalette* palette) {
    palette->entries.clear();
    // Entries follow the list, so the boxes with the widest remaining range come first.
    for (const LColorBox& box : boxes_) {
      u8 colour[3];
      const LColourEntry* e = entries_.get() + box.first;
      if (histogram_) {
        u64 sum[3] = {};
        u64 weight = 0;
        for (u64 i = 0; i < box.count; ++i) {
          // The factor 4 brings six bits back to the scale of a byte. Red 10 in three pixels and
          // 12 in one give (120 + 48) / 4 = 42.
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<u64>(e[i].channel[c]) * 4 * e[i].count;
          weight += e[i].count;
        }
        for (int c = 0; c < 3; ++c) colour[c] = static_cast<u8>(sum[c] / weight);
      } else {
        float sum[3] = {};
        for (u64 i = 0; i < box.count; ++i) {
          for (int c = 0; c < 3; ++c) sum[c] += e[i].channel[c];
        }
        for (int c = 0; c < 3; ++c) colour[c] = static_cast<u8>(sum[c] / box.count + 0.5f);
        // Cutting through equal pixels puts one colour into several boxes. Grey values 10, 10, 10,
        // 200 with four colours wanted end as boxes {200}, {10} and {10, 10}; the last is skipped,
        // so the palette can be smaller than asked for.
        bool seen = false;
        for (u64 j = 0; j + 2 < palette->entries.size() && !seen; j += 3) {
          seen = palette->entries[j] == colour[2] && palette->entries[j + 1] == colour[1] &&
                 palette->entries[j + 2] == colour[0];
        }
        if (seen) continue;
      }
      // The palette stores blue, green, red, while colour holds red first.
      palette->entries.push_back(colour[2]);
      palette->entries.push_back(colour[1]);
      palette->entries.push_back(colour[0]);
    }
    palette->count = palette->entries.size() / 3;
  }

  const LBitmap& source_;
  u64 maxColors_;
  LTransparentSums* sums_;
  bool histogram_ = false;
  std::unique_ptr<LColourEntry[]> entries_;
  u64 entryCount_ = 0;
  // Ordered by InsertByRange; together the boxes cover every entry exactly once between splits.
  std::list<LColorBox> boxes_;
};

}  // namespace

int LMedianCutQuantize(LJobContext* job, const LBitmap& source, u64 maxColors, LTransparentSums* sums,
                       LColorPalette* palette) {
  LMedianCutQuantizer quantizer(source, maxColors, sums);
  return quantizer.Quantize(job, palette);
}
