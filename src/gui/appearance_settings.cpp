#include "gui/appearance_settings.h"

#include <algorithm>
#include <cmath>

#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Colour names and the buttons of the appearance panel that hold them.
struct ColorEntry {
  const char* name;
  ColorButton* Ui::Colors::*button;
  int Appearance::*color;
};

const ColorEntry kColors[] = {
    {"scan_color", &Ui::Colors::DATA1_2, &Appearance::scanColor},
    {"simulation_color", &Ui::Colors::DATA1_3, &Appearance::simColor},
    {"calculator_color", &Ui::Colors::DATA1_4, &Appearance::mathColor},
    {"fit_color", &Ui::Colors::DATA1_5, &Appearance::fitColor},
};

std::optional<int> intValue(const SettingsMap& m, const char* name) {
  const std::optional<double> v = m.number(name);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return static_cast<int>(std::clamp(*v, -2.0e9, 2.0e9));
}

// The value forced into lo..hi, with a note when it was outside.
int clampedInt(const char* name, int v, int lo, int hi, std::vector<std::string>& notes) {
  const int c = std::clamp(v, lo, hi);
  if (c != v)
    notes.push_back("appearance." + std::string(name) + " " + std::to_string(v) + " is outside " +
                    std::to_string(lo) + " .. " + std::to_string(hi) + "; " + std::to_string(c) +
                    " is used");
  return c;
}

}  // namespace

SettingsMap captureAppearance(Workbench& wb) {
  SettingsMap m;
  const Appearance& look = wb.store().view.look;
  const Graph& g = wb.graph();
  for (const ColorEntry& c : kColors) m.set(c.name, static_cast<double>(look.*c.color));
  m.set("plot_style", static_cast<double>(ringValue(wb.ui.appearancePanel->GRAPHSTYLE)));
  // As the graph draws its texts (the font dialog's presets may differ before it is used).
  m.set("font_family", g.textFamily().toStdString());
  m.set("font_bold", g.textBold());
  m.set("font_color", static_cast<double>(g.textColor()));
  // What the font dialog offers next (and the font-size field applies).
  m.set("font_preset_family", look.fontName);
  m.set("font_preset_bold", look.fontBold != 0);
  m.set("font_preset_color", static_cast<double>(look.fontColor));
  m.set("font_size_control", static_cast<double>(wb.ui.appearancePanel->FONT->value()));
  m.set("title_size", static_cast<double>(g.titleSize()));
  m.set("axis_name_size", static_cast<double>(g.axisNameSize()));
  m.set("tick_label_size", static_cast<double>(g.tickLabelSize()));
  m.set("x_grid", g.gridVisible(true));
  m.set("y_grid", g.gridVisible(false));
  m.set("x_tick_labels", g.tickLabelsVisible(true));
  m.set("y_tick_labels", g.tickLabelsVisible(false));
  m.set("x_axis_name", g.axisName(true).toStdString());
  m.set("y_axis_name", g.axisName(false).toStdString());
  m.set("title_shown", g.titleVisible());
  m.set("comment_with_header", wb.store().document.texts.commentMode == 1);
  // The header of the data file, or the comment typed over it.
  m.set("comment", wb.store().document.texts.dataHeader);
  return m;
}

void applyAppearance(Workbench& wb, const SettingsMap& m, std::vector<std::string>& notes) {
  Appearance& look = wb.store().view.look;
  Graph& g = wb.graph();
  Ui::Colors& panel = *wb.ui.appearancePanel;
  for (const ColorEntry& c : kColors)
    if (std::optional<int> v = intValue(m, c.name)) {
      const int rgb = clampedInt(c.name, *v, 0, 0xFFFFFF, notes);
      look.*c.color = rgb;
      setCtrlValue(panel.*c.button, rgb);
    }
  if (std::optional<int> v = intValue(m, "plot_style")) {
    setCtrlValue(panel.GRAPHSTYLE, *v);
    if (ringValue(panel.GRAPHSTYLE) != *v)
      notes.push_back("appearance.plot_style " + std::to_string(*v) +
                      " is no plot style; the style shown is kept");
  }
  if (std::optional<std::string> v = m.text("font_preset_family")) look.fontName = *v;
  if (std::optional<bool> v = m.flag("font_preset_bold")) look.fontBold = *v ? 1 : 0;
  if (std::optional<int> v = intValue(m, "font_preset_color"))
    look.fontColor = clampedInt("font_preset_color", *v, 0, 0xFFFFFF, notes);
  QString family = g.textFamily();
  bool bold = g.textBold();
  int color = g.textColor();
  if (std::optional<std::string> v = m.text("font_family")) family = QString::fromStdString(*v);
  if (std::optional<bool> v = m.flag("font_bold")) bold = *v;
  if (std::optional<int> v = intValue(m, "font_color"))
    color = clampedInt("font_color", *v, 0, 0xFFFFFF, notes);
  if (std::optional<int> v = intValue(m, "font_size_control")) {
    QSpinBox* box = panel.FONT;
    setCtrlValue(box, clampedInt("font_size_control", *v, box->minimum(), box->maximum(), notes));
  }
  // Point sizes the font dialog offers.
  const int title =
      clampedInt("title_size", intValue(m, "title_size").value_or(g.titleSize()), 1, 200, notes);
  const int axis = clampedInt(
      "axis_name_size", intValue(m, "axis_name_size").value_or(g.axisNameSize()), 1, 200, notes);
  const int ticks = clampedInt(
      "tick_label_size", intValue(m, "tick_label_size").value_or(g.tickLabelSize()), 1, 200, notes);
  g.setTextFonts(family, title, axis, ticks, bold, color);
  if (std::optional<bool> v = m.flag("x_grid")) g.setGridVisible(true, *v);
  if (std::optional<bool> v = m.flag("y_grid")) g.setGridVisible(false, *v);
  if (std::optional<bool> v = m.flag("x_tick_labels")) g.setTickLabelsVisible(true, *v);
  if (std::optional<bool> v = m.flag("y_tick_labels")) g.setTickLabelsVisible(false, *v);
  if (std::optional<std::string> v = m.text("x_axis_name"))
    g.setAxisName(true, QString::fromStdString(*v));
  if (std::optional<std::string> v = m.text("y_axis_name"))
    g.setAxisName(false, QString::fromStdString(*v));
  if (std::optional<bool> v = m.flag("comment_with_header"))
    wb.store().document.texts.commentMode = *v ? 1 : 0;
  if (std::optional<std::string> v = m.text("comment")) wb.store().document.texts.dataHeader = *v;
  if (std::optional<bool> v = m.flag("title_shown")) g.setTitleVisible(*v);
  writeComment(wb);
}

}  // namespace mw
