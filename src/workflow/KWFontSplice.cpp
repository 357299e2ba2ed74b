#include "workflow/KWFontSplice.h"

#include "difference/KWRowKind.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "workflow/KWWrittenFontCheck.h"

namespace kw {

namespace {

struct Reach {
  std::unordered_set<std::string> glyphs; // by name, on either side
  bool kerning = false;
  bool followable = true;
};

void reachGlyph(const KWDifferenceBase& group, Reach& reach) {
  std::shared_ptr<KWGlyph> left = group.leftValue().objectAs<KWGlyph>();
  std::shared_ptr<KWGlyph> right = group.rightValue().objectAs<KWGlyph>();
  for (const std::shared_ptr<KWGlyph>& glyph : {left, right})
    if (glyph)
      reach.glyphs.insert(glyph->name());
  // A glyph that comes or goes, or takes another name, takes its kerning pairs along.
  if (!left || !right || left->name() != right->name())
    reach.kerning = true;
}

// Every glyph group in a chosen group.
void reachGlyphsIn(const KWDifferenceBase& node, Reach& reach) {
  if (node.type() == KWDifferenceTypeGlyph)
    return reachGlyph(node, reach);
  if (node.children())
    for (const KWDifferenceRef& child : *node.children())
      if (child)
        reachGlyphsIn(*child, reach);
}

// What applying `node` can change: the glyph it lies in, or the glyphs it holds, and what its
// root stands for.
void reachOf(const KWDifferenceBase& node, Reach& reach) {
  const KWDifferenceBase* glyphGroup = nullptr;
  const KWDifferenceBase* root = &node;
  for (const KWDifferenceBase* at = &node; at;) {
    if (at->type() == KWDifferenceTypeGlyph)
      glyphGroup = at;
    root = at;
    at = dynamic_cast<const KWDifferenceBase*>(at->parent().get());
  }
  const KWRowKind kind = root->rowKind();
  if (KWRowKindIsKerningRoot(kind))
    reach.kerning = true;
  else if (kind == KWRowKind::dazuraRoot)
    glyphGroup ? reachGlyph(*glyphGroup, reach) : reachGlyphsIn(node, reach);
  else if (kind != KWRowKind::fontRoot) // the font-wide settings are always written anew
    reach.followable = false;
}

// The name a canonical glyph record begins with; none when it holds an escape.
std::optional<std::string_view> recordName(std::string_view record) {
  constexpr std::string_view kStart = "{\n      \"name\": \"";
  if (!record.starts_with(kStart))
    return std::nullopt;
  const size_t end = record.find('"', kStart.size());
  const std::string_view name = record.substr(kStart.size(), end - kStart.size());
  if (end == std::string_view::npos || name.find('\\') != std::string_view::npos)
    return std::nullopt;
  return name;
}

} // namespace

std::optional<KWFontSplice> KWFontSplice::prepare(std::string& base,
                                                  const KWDifferenceList& chosen) {
  Reach reach;
  for (const KWDifferenceRef& node : chosen)
    if (node)
      reachOf(*node, reach);
  if (!reach.followable)
    return std::nullopt;
  KWFontSplice splice;
  splice.base_ = std::make_unique<std::string>(std::move(base));
  std::optional<KWCanonicalTextLayout> layout = KWCanonicalTextLayout::of(*splice.base_);
  if (!layout) {
    base = std::move(*splice.base_);
    return std::nullopt;
  }
  splice.layout_ = std::move(*layout);
  splice.records_.reserve(splice.layout_.glyphRecords.size());
  for (size_t i = 0; i < splice.layout_.glyphRecords.size(); ++i)
    if (std::optional<std::string_view> name = recordName(splice.layout_.glyphRecords[i]))
      splice.records_.emplace(*name, i);
  splice.reached_ = std::move(reach.glyphs);
  splice.kerningReached_ = reach.kerning;
  return splice;
}

std::optional<std::string> KWFontSplice::text(const KWFont& font, KWError* error) {
  written_.clear();
  format::KWRecordReuse reuse;
  reuse.glyph = [&](const KWGlyph& glyph) -> std::optional<std::string_view> {
    if (reached_.count(glyph.name()))
      return std::nullopt;
    auto found = records_.find(glyph.name());
    if (found == records_.end())
      return std::nullopt;
    return layout_.glyphRecords[found->second];
  };
  reuse.kerning = [&](std::string_view key) -> std::optional<std::string_view> {
    if (kerningReached_)
      return std::nullopt;
    return layout_.section(key);
  };
  reuse.glyphWritten = [&](size_t begin, size_t end) { written_.emplace_back(begin, end); };
  std::string out;
  out.reserve(base_->size() + base_->size() / 16 + 4096);
  const bool written = KWFontToJSONReusing(font, out, reuse, error);
  // The base text is not needed any more: a large font's text is let go before the check and
  // the store need their memory.
  records_.clear();
  layout_ = {};
  base_.reset();
  if (!written)
    return std::nullopt;
  return out;
}

std::optional<KWError> KWFontSplice::readBack(const KWFont& font, std::string_view text,
                                              const std::string& action) const {
  std::vector<std::string_view> records;
  records.reserve(written_.size());
  for (const auto& [begin, end] : written_)
    records.push_back(text.substr(begin, end - begin));
  std::optional<std::string> problem = KWRecordsReadBack(font, records, kerningReached_);
  if (!problem)
    return std::nullopt;
  return KWUnreadableWriteError(*problem, action);
}

bool KWFontSplice::isExact(const KWFont& font, std::string_view text) {
  return KWFontWritesAs(font, text);
}

} // namespace kw
