#include "gui/appearance_settings.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <variant>

#include "gui/data_session.h"
#include "gui/remembered_settings.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// The comment: the data file's header or the text typed over it, and whether the title shows
// the whole comment or only that text.
const char* const kComment = "labels/comment";
const char* const kCommentWithHeader = "labels/commentWithHeader";

SettingValue plainValue(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
      return v.toDouble();
    default:
      return v.toString().toStdString();
  }
}

QVariant variantOf(const SettingValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const double* d = std::get_if<double>(&v)) {
    // Whole numbers as integers: the integer settings (sizes, ring values) take them as such.
    if (std::isfinite(*d) && *d == std::trunc(*d) && std::abs(*d) < 2e9)
      return static_cast<int>(*d);
    return *d;
  }
  return QString::fromStdString(std::get<std::string>(v));
}

}  // namespace

SettingsMap captureAppearance(Workbench& wb) {
  SettingsMap m;
  const RememberedSettings r = captureRememberedSettings(wb);
  // In the order apply takes them.
  for (const QString& key : rememberedSettingKeys())
    if (auto it = r.find(key); it != r.end()) m.set(key.toStdString(), plainValue(*it));
  const DescribingTexts& t = wb.store().document.texts;
  m.set(kComment, t.dataHeader);
  m.set(kCommentWithHeader, t.commentMode == 1);
  return m;
}

void applyAppearance(Workbench& wb, const SettingsMap& m, std::vector<std::string>& notes) {
  // A map of only the workspace's view entries (the undo history applies only the entries that
  // differ) sets nothing on the panels, and the comment stays as written.
  const bool viewOnly = std::ranges::all_of(
      m.entries(), [](const auto& entry) { return entry.first.rfind("view/", 0) == 0; });
  if (viewOnly) return;
  RememberedSettings r;
  for (const auto& [name, value] : m.entries())
    r.insert(QString::fromStdString(name), variantOf(value));
  for (const QString& note : applyRememberedSettings(wb, r)) notes.push_back(note.toStdString());
  DescribingTexts& t = wb.store().document.texts;
  if (std::optional<std::string> v = m.text(kComment)) t.dataHeader = *v;
  if (std::optional<bool> v = m.flag(kCommentWithHeader)) t.commentMode = *v ? 1 : 0;
  writeComment(wb);
}

}  // namespace mw
