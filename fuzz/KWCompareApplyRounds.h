#pragma once
// The compare-and-apply rule, shared by the fuzz harness and the test that replays the inputs it
// once stopped on. A pair of fonts (working copy, HEAD) is compared and its changes applied:
//  - every change at once, committed and discarded: the two sides, as written and read back,
//    must then compare equal;
//  - rows one at a time, as a user choosing rows on the command line does, in an order drawn
//    from a seed: each row the applied-rows check accepts is kept, one it refuses is left for
//    later, and every font written must read back. Afterwards applying everything left must
//    again make the two sides equal, so no state reached by single rows is stuck.
// A finding is described in words; none is an empty text.

#include "difference/KWChosenApplyOrder.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWRandom.h"
#include "workflow/KWAppliedRowsCheck.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kw::fuzz {

inline std::shared_ptr<KWFont> readFont(std::string_view text) {
  KWError error;
  return KWFontFromJSON(text, "input", &error);
}

inline KWDifferenceList compareFonts(KWFont& left, KWFont& right) {
  return KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
}

inline bool isChange(const KWDifferenceBase& node) {
  auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  return leaf && leaf->change() != KWChangeCopy && node.type() != KWDifferenceTypeInformational;
}

// The leaves that hold a change, in tree order.
inline void collectChanges(const KWDifferenceList& nodes, KWDifferenceList& out) {
  for (const KWDifferenceRef& node : nodes) {
    if (!node)
      continue;
    if (node->children() && !node->children()->empty())
      collectChanges(*node->children(), out);
    else if (isChange(*node))
      out.push_back(node);
  }
}

// The first leaf that still holds a change, described; empty when none.
inline std::string firstChange(const KWDifferenceList& nodes) {
  for (const KWDifferenceRef& node : nodes) {
    if (!node)
      continue;
    if (node->children() && !node->children()->empty()) {
      std::string inner = firstChange(*node->children());
      if (!inner.empty())
        return node->title().value_or("") + " / " + inner;
      continue;
    }
    if (isChange(*node)) {
      const auto& leaf = static_cast<const KWDifferenceKeyValue&>(*node);
      return leaf.title().value_or("") + ": " + leaf.leftValueDisplayString().value_or("") + " | " +
             leaf.rightValueDisplayString().value_or("");
    }
  }
  return {};
}

// `font` as its file would hold it, read back; null with `finding` set when it does not read
// back (memory can hold what a file cannot, such as two layers under one id).
inline std::shared_ptr<KWFont> asWritten(const KWFont& font, std::string& finding) {
  std::string text;
  KWError error;
  std::shared_ptr<KWFont> written;
  if (KWFontToJSON(font, text, &error))
    written = KWFontFromJSON(text, "written", &error);
  if (!written)
    finding = "a written font does not read back: " + error.localizedDescription;
  return written;
}

inline void applyEverything(const KWDifferenceList& roots, bool commit) {
  for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(roots)) {
    root->setMarkedState(KWMarkedStateOn);
    if (commit)
      root->useLeftIfMarked();
    else
      root->useRight();
  }
}

// Applies everything between `left` and `right` and says what is left over, as written.
inline std::string applyEverythingLeaves(std::shared_ptr<KWFont> left,
                                         std::shared_ptr<KWFont> right, bool commit) {
  applyEverything(compareFonts(*left, *right), commit);
  std::string finding;
  left = asWritten(*left, finding);
  if (left)
    right = asWritten(*right, finding);
  if (!left || !right)
    return finding;
  std::string leftOver = firstChange(compareFonts(*left, *right));
  if (!leftOver.empty())
    return std::string(commit ? "committing" : "discarding") +
           " everything left a change: " + leftOver;
  return {};
}

// Applies the one change `row` of `before` (a comparison of `left` and `right`) as the command
// line applies a chosen row: a commit marks it and applies the marked rows into `right`, a
// discard applies it to `left`.
inline void applyRow(const KWDifferenceList& before, const KWDifferenceRef& row, bool commit) {
  if (commit) {
    row->setMarkedState(KWMarkedStateOn);
    for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(before))
      root->useLeftIfMarked();
    return;
  }
  for (const KWDifferenceRef& node : KWChosenNodesInApplyOrder({row}, false))
    node->useRight();
}

struct KWRowByRowResult {
  std::string finding;
  size_t applied = 0, refused = 0;
};

// Rows applied one at a time to `left` and `right` (both as read from their files), in an order
// drawn from `seed`; then everything left. Stops at the first finding.
inline KWRowByRowResult applyRowByRow(std::shared_ptr<KWFont> left, std::shared_ptr<KWFont> right,
                                      bool commit, uint64_t seed) {
  KWRowByRowResult result;
  KWRandom random(seed);
  // Bounded: large inputs are covered by the rule for everything at once.
  constexpr size_t kSteps = 48, kTriesPerStep = 6;
  for (size_t step = 0; step < kSteps; ++step) {
    size_t count = 0;
    {
      KWDifferenceList changes;
      collectChanges(compareFonts(*left, *right), changes);
      count = changes.size();
    }
    if (count == 0)
      break;
    const size_t first = random.below(count);
    bool accepted = false;
    for (size_t attempt = 0; attempt < kTriesPerStep && attempt < count && !accepted; ++attempt) {
      // The side written is a fresh copy, so that a refused row leaves both sides as they were.
      std::shared_ptr<KWFont> target = asWritten(commit ? *right : *left, result.finding);
      if (!target)
        return result;
      KWFont& l = commit ? *left : *target;
      KWFont& r = commit ? *target : *right;
      KWDifferenceList before = compareFonts(l, r);
      KWDifferenceList changes;
      collectChanges(before, changes);
      if (changes.size() != count) {
        result.finding = "comparing the same fonts twice gave other rows";
        return result;
      }
      const KWDifferenceRef row = changes[(first + attempt) % count];
      applyRow(before, row, commit);
      std::shared_ptr<KWFont> written = asWritten(*target, result.finding);
      if (!written)
        return result;
      KWDifferenceList after =
          commit ? compareFonts(*left, *written) : compareFonts(*written, *right);
      if (KWCheckAppliedRows(before, KWDifferenceList{row}, after, "applied")) {
        ++result.refused;
        continue;
      }
      ++result.applied;
      accepted = true;
      (commit ? right : left) = written;
    }
    if (!accepted)
      break;
  }
  result.finding = applyEverythingLeaves(left, right, commit);
  if (!result.finding.empty())
    result.finding =
        "after " + std::to_string(result.applied) + " rows one at a time, " + result.finding;
  return result;
}

// The whole rule on one input: the working copy, a NUL byte, then HEAD. Inputs that are not
// such a pair of readable fonts hold nothing to check.
inline std::string compareApplyFinding(std::string_view input) {
  const size_t split = input.find('\0');
  if (split == std::string_view::npos)
    return {};
  const std::string_view workingText = input.substr(0, split);
  const std::string_view headText = input.substr(split + 1);
  const uint64_t seed = std::hash<std::string_view>()(input);
  for (bool commit : {true, false}) {
    auto left = readFont(workingText);
    auto right = readFont(headText);
    if (!left || !right)
      return {};
    if (std::string finding = applyEverythingLeaves(left, right, commit); !finding.empty())
      return finding;
    std::string finding;
    left = asWritten(*readFont(workingText), finding);
    if (left)
      right = asWritten(*readFont(headText), finding);
    if (!left || !right)
      return finding;
    if (KWRowByRowResult rows = applyRowByRow(left, right, commit, seed); !rows.finding.empty())
      return std::string(commit ? "committing" : "discarding") + " rows: " + rows.finding;
  }
  return {};
}

} // namespace kw::fuzz
