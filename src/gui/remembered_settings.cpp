#include "gui/remembered_settings.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const char* const kRememberFlag = "remember/enabled";
const char* const kGroup = "remembered/";

// The graph's text sizes go up to the size control's 60 plus the 4 the axis names get above it
// (points); axis names are prompted with room for 261 characters.
constexpr int kMaxTextSize = 64;
constexpr int kMaxAxisName = 261;

struct FontSizes {
  bool chosen = false;
  int title = 0, axisName = 0, tick = 0;
};

// What one apply gathers: the sentences for the caller, the redraws to run once at the end,
// and the graph's fonts, which are set together from several keys.
struct Apply {
  Workbench& wb;
  QStringList notes;
  unsigned marks = 0;
  bool fontsTouched = false;
  FontSizes fonts;  // valid once fontsTouched
};

struct Entry {
  const char* key;
  std::function<QVariant(Workbench&)> capture;
  std::function<void(Apply&, const QString& key, const QVariant&)> apply;
};

// ---- Plain values from a map: a settings file hands back strings, a JSON file numbers and
// bools; both are read.

QString shown(const QVariant& v) {
  QString s = v.toString();
  if (s.size() > 40) s = s.left(37) + "...";
  return s;
}

std::optional<double> numberOf(const QVariant& v) {
  bool ok = false;
  double d = 0.0;
  if (v.typeId() == QMetaType::Bool) return std::nullopt;
  if (v.typeId() == QMetaType::QString)
    d = v.toString().trimmed().toDouble(&ok);
  else
    d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> flagOf(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toLower();
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
  }
  if (std::optional<double> d = numberOf(v); d && (*d == 0.0 || *d == 1.0)) return *d != 0.0;
  return std::nullopt;
}

QString colorName(int rgb) { return QString("#%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0')); }

// "#rrggbb", or the colour as an integer 0xRRGGBB.
std::optional<int> colorOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    if (s.size() == 7 && s.startsWith('#')) {
      bool ok = false;
      const int c = s.mid(1).toInt(&ok, 16);
      if (ok && !s.mid(1).startsWith('-') && !s.mid(1).startsWith('+')) return c;
    }
  }
  if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool)
    if (std::optional<double> d = numberOf(v);
        d && *d >= 0 && *d <= 0xFFFFFF && *d == std::floor(*d))
      return static_cast<int>(*d);
  return std::nullopt;
}

void wrongKind(Apply& a, const QString& key, const QVariant& v, const char* kind) {
  a.notes << QString("%1: \"%2\" is not %3; the setting stays as it was.").arg(key, shown(v), kind);
}

// The number brought into lo .. hi (and to a whole number when asked), with a sentence when
// that changed it.
std::optional<double> numberIn(Apply& a, const QString& key, const QVariant& v, double lo,
                               double hi, bool whole) {
  std::optional<double> d = numberOf(v);
  if (!d) {
    wrongKind(a, key, v, "a number");
    return std::nullopt;
  }
  double x = whole ? std::round(*d) : *d;
  if (x < lo || x > hi) {
    x = std::clamp(x, lo, hi);
    a.notes << QString("%1: %2 lies outside %3 to %4; %5 is used.")
                   .arg(key)
                   .arg(*d, 0, 'g', 12)
                   .arg(lo, 0, 'g', 12)
                   .arg(hi, 0, 'g', 12)
                   .arg(x, 0, 'g', 12);
  } else if (x != *d) {
    a.notes
        << QString("%1: %2 is not a whole number; %3 is used.").arg(key).arg(*d, 0, 'g', 12).arg(x);
  }
  return x;
}

// ---- Entries by the kind of control they keep.

using Then = std::function<void(Apply&)>;

// Runs a command as the user's commit of the control would.
Then run(const char* command, const char* panel, const char* control) {
  return [=](Apply& a) { a.wb.invoke(command, Event{panel, control, EventType::Commit, {}}); };
}
Then mark(unsigned marks) {
  return [=](Apply& a) { a.marks |= marks; };
}

template <class Box>
Entry numberBox(const char* key, std::function<Box*(Workbench&)> box, Then then = {}) {
  return {key, [box](Workbench& wb) { return QVariant(box(wb)->value()); },
          [box, then](Apply& a, const QString& k, const QVariant& v) {
            Box* w = box(a.wb);
            constexpr bool whole = std::is_same_v<Box, QSpinBox>;
            std::optional<double> x = numberIn(a, k, v, w->minimum(), w->maximum(), whole);
            if (!x || *x == static_cast<double>(w->value())) return;
            if constexpr (whole)
              setCtrlValue(w, static_cast<int>(*x));
            else
              setCtrlValue(w, *x);
            if (then) then(a);
          }};
}

Entry checkBox(const char* key, std::function<QAbstractButton*(Workbench&)> box, Then then = {}) {
  return {key, [box](Workbench& wb) { return QVariant(box(wb)->isChecked()); },
          [box, then](Apply& a, const QString& k, const QVariant& v) {
            std::optional<bool> b = flagOf(v);
            if (!b) return wrongKind(a, k, v, "true or false");
            if (*b == box(a.wb)->isChecked()) return;
            setCtrlValue(box(a.wb), *b);
            if (then) then(a);
          }};
}

// A ring keeps the value its selected item carries; only the values of its items are taken.
Entry ring(const char* key, std::function<QComboBox*(Workbench&)> box, Then then = {}) {
  return {key, [box](Workbench& wb) { return QVariant(ringValue(box(wb))); },
          [box, then](Apply& a, const QString& k, const QVariant& v) {
            QComboBox* w = box(a.wb);
            std::optional<double> d = numberOf(v);
            QStringList offered;
            for (int i = 0; i < ringCount(w); ++i) {
              offered << QString::number(ringValueAt(w, i));
              if (d && *d == ringValueAt(w, i)) {
                if (i == ringIndex(w)) return;
                setRingIndex(w, i);
                if (then) then(a);
                return;
              }
            }
            a.notes << QString("%1: \"%2\" is none of %3; the setting stays as it was.")
                           .arg(k, shown(v), offered.join(", "));
          }};
}

// A colour button and the store's copy of its colour.
Entry colorButton(const char* key, std::function<ColorButton*(Workbench&)> box,
                  std::function<void(Apply&, int)> then) {
  return {key, [box](Workbench& wb) { return QVariant(colorName(box(wb)->color())); },
          [box, then](Apply& a, const QString& k, const QVariant& v) {
            std::optional<int> c = colorOf(v);
            if (!c) return wrongKind(a, k, v, "a colour (#rrggbb)");
            if (*c == box(a.wb)->color()) return;
            setCtrlValue(box(a.wb), *c);
            then(a, *c);
          }};
}

Entry graphFlag(const char* key, std::function<bool(Graph&)> get,
                std::function<void(Graph&, bool)> set) {
  return {key, [get](Workbench& wb) { return QVariant(get(wb.graph())); },
          [get, set](Apply& a, const QString& k, const QVariant& v) {
            std::optional<bool> b = flagOf(v);
            if (!b) return wrongKind(a, k, v, "true or false");
            if (*b != get(a.wb.graph())) set(a.wb.graph(), *b);
          }};
}

Entry axisName(const char* key, bool x) {
  return {
      key, [x](Workbench& wb) { return QVariant(wb.graph().axisName(x)); },
      [x](Apply& a, const QString& k, const QVariant& v) {
        if (v.typeId() != QMetaType::QString) return wrongKind(a, k, v, "a text");
        QString name = v.toString();
        if (name.size() > kMaxAxisName) {
          name.truncate(kMaxAxisName);
          a.notes << QString("%1: longer than %2 characters; cut there.").arg(k).arg(kMaxAxisName);
        }
        a.wb.graph().setAxisName(x, name);
      }};
}

// The graph's fonts as they are when the first font key is read; the keys change this copy,
// and the graph gets it once every font key has been read.
FontSizes& pendingSizes(Apply& a) {
  if (!a.fontsTouched) {
    const Graph& g = a.wb.graph();
    a.fonts = {g.textFontsChosen(), g.titleSize(), g.axisNameSize(), g.tickLabelSize()};
    a.fontsTouched = true;
  }
  return a.fonts;
}

Entry fontSize(const char* key, int (Graph::*get)() const, int FontSizes::*field) {
  return {key, [get](Workbench& wb) { return QVariant((wb.graph().*get)()); },
          [field](Apply& a, const QString& k, const QVariant& v) {
            FontSizes& s = pendingSizes(a);
            if (std::optional<double> x = numberIn(a, k, v, 1, kMaxTextSize, true))
              s.*field = static_cast<int>(*x);
          }};
}

void setGraphFonts(Apply& a) {
  const FontSizes& s = pendingSizes(a);
  const Appearance& look = a.wb.store().view.look;
  if (s.chosen)
    a.wb.graph().setTextFonts(QString::fromStdString(look.fontName), s.title, s.axisName, s.tick,
                              look.fontBold != 0, look.fontColor);
  else
    a.wb.graph().resetTextFonts();
}

// ---- Panels: opened through their own toggles, so each toggle stays in step.

struct PanelToggle {
  const char* panel;
  const char* show;  // the command the toggle runs (or the button that opens the panel)
  std::function<QAbstractButton*(Workbench&)> toggle;  // null: opened by a button
};

Entry openPanel(const PanelToggle& p) {
  return {nullptr, [p](Workbench& wb) { return QVariant(wb.panelVisible(p.panel)); },
          [p](Apply& a, const QString& k, const QVariant& v) {
            std::optional<bool> open = flagOf(v);
            if (!open) return wrongKind(a, k, v, "true or false");
            Workbench& wb = a.wb;
            if (*open == wb.panelVisible(p.panel)) return;
            if (!*open) {
              const QString hide = wb.registry().hideCommand(p.panel);
              if (!hide.isEmpty()) wb.invoke(hide, Event{p.panel, "", EventType::Commit, {}});
              return;
            }
            if (p.toggle) setCtrlValue(p.toggle(wb), true);
            // The Loomis-Wood toggle draws the diagram; with no scan there is nothing to draw
            // (it would say so in a message), so the panel only opens.
            if (QString(p.panel) == "LM" && !wb.store().document.scan.complete()) {
              wb.showPanel(p.panel, true);
              return;
            }
            wb.invoke(p.show, Event{"Analy", "", EventType::Commit, {}});
          }};
}

const std::vector<PanelToggle>& panelToggles() {
  static const std::vector<PanelToggle> t = {
      {"CONVO", "Show_Convo", [](Workbench& wb) { return wb.ui.mainPanel->SHOWCONVO; }},
      {"HLines", "Show_HLines", [](Workbench& wb) { return wb.ui.catalogPanel->ShowHLines; }},
      {"Lines", "Show_Lines", [](Workbench& wb) { return wb.ui.mainPanel->ShowLines; }},
      {"SCALING", "Show_Scaling", [](Workbench& wb) { return wb.ui.mainPanel->SHOWSCALING; }},
      {"SETTINGS", "Show_Settings", [](Workbench& wb) { return wb.ui.mainPanel->SHOWSETTINGS; }},
      {"Colors", "Show_Colors", [](Workbench& wb) { return wb.ui.mainPanel->Colors; }},
      {"MATH", "Show_Math", [](Workbench& wb) { return wb.ui.mainPanel->SHOWMATH; }},
      {"FitLines", "SHOWFIT", nullptr},
      {"LM", "loomiswood", [](Workbench& wb) { return wb.ui.mainPanel->LM; }},
  };
  return t;
}

std::vector<Entry> buildEntries() {
  std::vector<Entry> e;
  const auto ui = [](Workbench& wb) -> Panels& { return wb.ui; };

  // Plot colours.
  e.push_back(colorButton(
      "colors/scan", [ui](Workbench& wb) { return ui(wb).appearancePanel->DATA1_2; },
      [](Apply& a, int c) {
        // Drawn again in the new colour at the current level (no rescale to the data).
        a.wb.store().view.look.scanColor = c;
        a.marks |= kRedrawScanIfShown;
      }));
  e.push_back(colorButton(
      "colors/simulation", [ui](Workbench& wb) { return ui(wb).appearancePanel->DATA1_3; },
      [](Apply& a, int) { run("Change_Sim_Color", "Colors", "DATA1_3")(a); }));
  e.push_back(colorButton(
      "colors/calculator", [ui](Workbench& wb) { return ui(wb).appearancePanel->DATA1_4; },
      [](Apply& a, int) { run("Change_Math_Color", "Colors", "DATA1_4")(a); }));
  e.push_back(colorButton(
      "colors/fit", [ui](Workbench& wb) { return ui(wb).appearancePanel->DATA1_5; },
      [](Apply& a, int) { run("Change_Fit_Color", "Colors", "DATA1_5")(a); }));
  // Plot style: the scan redraw takes the ring's value.
  e.push_back(ring(
      "graph/style", [ui](Workbench& wb) { return ui(wb).appearancePanel->GRAPHSTYLE; },
      mark(kRedrawScanIfShown | kRedrawSticks)));

  // Fonts: the font dialog's presets (typeface, bold, colour), the size control, and the
  // sizes the graph's texts have (set by the size control or the dialog).
  e.push_back({"font/family",
               [](Workbench& wb) {
                 return QVariant(QString::fromStdString(wb.store().view.look.fontName));
               },
               [](Apply& a, const QString& k, const QVariant& v) {
                 if (v.typeId() != QMetaType::QString || v.toString().trimmed().isEmpty())
                   return wrongKind(a, k, v, "a typeface name");
                 pendingSizes(a);
                 a.wb.store().view.look.fontName = v.toString().trimmed().toStdString();
               }});
  e.push_back({"font/bold",
               [](Workbench& wb) { return QVariant(wb.store().view.look.fontBold != 0); },
               [](Apply& a, const QString& k, const QVariant& v) {
                 std::optional<bool> b = flagOf(v);
                 if (!b) return wrongKind(a, k, v, "true or false");
                 pendingSizes(a);
                 a.wb.store().view.look.fontBold = *b ? 1 : 0;
               }});
  e.push_back({"font/color",
               [](Workbench& wb) { return QVariant(colorName(wb.store().view.look.fontColor)); },
               [](Apply& a, const QString& k, const QVariant& v) {
                 std::optional<int> c = colorOf(v);
                 if (!c) return wrongKind(a, k, v, "a colour (#rrggbb)");
                 pendingSizes(a);
                 a.wb.store().view.look.fontColor = *c;
               }});
  e.push_back(numberBox<QSpinBox>("font/size",
                                  [ui](Workbench& wb) { return ui(wb).appearancePanel->FONT; }));
  e.push_back({"graph/fontChosen",
               [](Workbench& wb) { return QVariant(wb.graph().textFontsChosen()); },
               [](Apply& a, const QString& k, const QVariant& v) {
                 std::optional<bool> b = flagOf(v);
                 if (!b) return wrongKind(a, k, v, "true or false");
                 pendingSizes(a).chosen = *b;
               }});
  e.push_back(fontSize("graph/titleSize", &Graph::titleSize, &FontSizes::title));
  e.push_back(fontSize("graph/axisNameSize", &Graph::axisNameSize, &FontSizes::axisName));
  e.push_back(fontSize("graph/tickLabelSize", &Graph::tickLabelSize, &FontSizes::tick));
  e.push_back(ring(
      "lines/fontSize", [ui](Workbench& wb) { return ui(wb).linesPanel->FONT_CHANGE; },
      run("CHANGE_FONT", "Lines", "FONT_CHANGE")));
  e.push_back(ring(
      "harmonicLines/fontSize",
      [ui](Workbench& wb) { return ui(wb).harmonicLinesPanel->FONT_CHANGE; },
      run("CHANGE_Harmonic_FONT", "HLines", "FONT_CHANGE")));

  // Grid and labels.
  e.push_back(graphFlag(
      "grid/x", [](Graph& g) { return g.gridVisible(true); },
      [](Graph& g, bool b) { g.setGridVisible(true, b); }));
  e.push_back(graphFlag(
      "grid/y", [](Graph& g) { return g.gridVisible(false); },
      [](Graph& g, bool b) { g.setGridVisible(false, b); }));
  e.push_back(graphFlag(
      "labels/title", [](Graph& g) { return g.titleVisible(); },
      [](Graph& g, bool b) { g.setTitleVisible(b); }));
  e.push_back(axisName("labels/xAxisName", true));
  e.push_back(axisName("labels/yAxisName", false));
  e.push_back(graphFlag(
      "labels/xTickLabels", [](Graph& g) { return g.tickLabelsVisible(true); },
      [](Graph& g, bool b) { g.setTickLabelsVisible(true, b); }));
  e.push_back(graphFlag(
      "labels/yTickLabels", [](Graph& g) { return g.tickLabelsVisible(false); },
      [](Graph& g, bool b) { g.setTickLabelsVisible(false, b); }));
  e.push_back({"labels/lineLabels",
               [](Workbench& wb) { return QVariant(wb.store().document.lineLists.labelFlag != 0); },
               [](Apply& a, const QString& k, const QVariant& v) {
                 std::optional<bool> b = flagOf(v);
                 if (!b) return wrongKind(a, k, v, "true or false");
                 // The Label button switches the flag and its own text.
                 if (*b != (a.wb.store().document.lineLists.labelFlag != 0))
                   run("Change_LABEL", "Lines", "Label")(a);
               }});

  // View options.
  e.push_back(checkBox(
      "options/scaleSticksToView", [ui](Workbench& wb) { return ui(wb).catalogPanel->SCALESTICKS; },
      run("scale_sticks_to_view", "CONVO", "SCALESTICKS")));
  // "options/scaleSimulationToView" goes here once the simulation panel has its "Scale
  // simulation to view" box, as one entry like the sticks' above:
  //   checkBox("options/scaleSimulationToView", <the box>, run(<its command>, "CONVO", <name>))

  // Counts from the next change of view: ticking or unticking the box by hand redraws at once
  // and, under automatic scaling, rescales to the data, which would throw the zoom levels away.
  e.push_back(checkBox("options/fitYToData",
                       [ui](Workbench& wb) { return ui(wb).scalingPanel->FITYDATA; }));
  e.push_back(
      {"options/autoThreshold",
       [ui](Workbench& wb) { return QVariant(ui(wb).mainPanel->AutoThreshold->isChecked()); },
       [ui](Apply& a, const QString& k, const QVariant& v) {
         std::optional<bool> b = flagOf(v);
         if (!b) return wrongKind(a, k, v, "true or false");
         QAction* act = ui(a.wb).mainPanel->AutoThreshold;
         if (*b == act->isChecked()) return;
         act->setChecked(*b);  // triggered() comes from the user only
         run("AutoThreshold", "MENU", "AutoThreshold")(a);
       }});

  // Loomis-Wood settings (drawn on the panel's next Replot, as a changed setting always is).
  const auto lm = [](Workbench& wb) -> Ui::LM& { return *wb.ui.loomisWoodPanel; };
  e.push_back(numberBox<QDoubleSpinBox>("loomisWood/width",
                                        [lm](Workbench& wb) { return lm(wb).LMWidth; }));
  e.push_back(
      numberBox<QDoubleSpinBox>("loomisWood/skip", [lm](Workbench& wb) { return lm(wb).LMSkip; }));
  e.push_back(numberBox<QDoubleSpinBox>("loomisWood/offset",
                                        [lm](Workbench& wb) { return lm(wb).LMOffset; }));
  e.push_back(numberBox<QDoubleSpinBox>("loomisWood/amplitude",
                                        [lm](Workbench& wb) { return lm(wb).LMAmp; }));
  e.push_back(numberBox<QDoubleSpinBox>(
      "loomisWood/step", [lm](Workbench& wb) { return lm(wb).LMStep; },
      run("change_LMStep", "LM", "LMStep")));
  e.push_back(numberBox<QSpinBox>("loomisWood/pixelWidth",
                                  [lm](Workbench& wb) { return lm(wb).PixelWidth; }));
  e.push_back(numberBox<QSpinBox>("loomisWood/pixelHeight",
                                  [lm](Workbench& wb) { return lm(wb).PixelHeight; }));
  e.push_back(numberBox<QSpinBox>("loomisWood/canvasWidth",
                                  [lm](Workbench& wb) { return lm(wb).MaxWidth; }));
  e.push_back(numberBox<QSpinBox>("loomisWood/canvasHeight",
                                  [lm](Workbench& wb) { return lm(wb).MaxHeight; }));

  // Harmonic settings: the catalog lines in view (and the harmonic list) follow them.
  const Then harmonicsChanged = [](Apply& a) {
    a.marks |= kRedrawCatalogs | (a.wb.store().scanShown() ? kRedrawScan | kRedrawPeaks : 0u);
  };
  e.push_back(numberBox<QSpinBox>(
      "harmonics/measured", [ui](Workbench& wb) { return ui(wb).catalogPanel->harm; },
      harmonicsChanged));
  e.push_back(numberBox<QSpinBox>(
      "harmonics/aliased", [ui](Workbench& wb) { return ui(wb).catalogPanel->harm_1; },
      harmonicsChanged));
  e.push_back(numberBox<QDoubleSpinBox>(
      "harmonics/heightPercent", [ui](Workbench& wb) { return ui(wb).catalogPanel->HARM_PCT; },
      harmonicsChanged));
  return e;
}

struct KeyedEntry {
  QString key;
  Entry entry;
};

// Every entry in apply order; the open panels come last, once everything they show is set.
const std::vector<KeyedEntry>& entries() {
  static const std::vector<KeyedEntry> all = [] {
    std::vector<KeyedEntry> out;
    for (Entry& e : buildEntries()) out.push_back({QString(e.key), std::move(e)});
    for (const PanelToggle& p : panelToggles())
      out.push_back({QString("panels/") + p.panel, openPanel(p)});
    return out;
  }();
  return all;
}

}  // namespace

QStringList rememberedSettingKeys() {
  QStringList keys;
  for (const KeyedEntry& e : entries()) keys << e.key;
  return keys;
}

RememberedSettings captureRememberedSettings(Workbench& wb) {
  RememberedSettings out;
  for (const KeyedEntry& e : entries()) out.insert(e.key, e.entry.capture(wb));
  return out;
}

QStringList applyRememberedSettings(Workbench& wb, const RememberedSettings& values) {
  RedrawBatch batch(wb);  // the commands run below redraw once, when the batch ends
  Apply a{wb, {}, 0, false, {}};
  for (const KeyedEntry& e : entries()) {
    auto it = values.constFind(e.key);
    if (it != values.constEnd()) e.entry.apply(a, e.key, *it);
    if (a.fontsTouched && e.key == "graph/tickLabelSize") setGraphFonts(a);
  }
  if (a.marks) markRedraw(wb, a.marks);
  return a.notes;
}

bool rememberingAsked(const QSettings& settings) {
  return flagOf(settings.value(kRememberFlag)).value_or(false);
}

RememberedSettings loadRememberedSettings(const QSettings& settings) {
  RememberedSettings out;
  const QString group(kGroup);
  for (const QString& k : settings.allKeys())
    if (k.startsWith(group)) out.insert(k.mid(group.size()), settings.value(k));
  return out;
}

void saveRememberedSettings(QSettings& settings, bool remember, const RememberedSettings& values) {
  settings.setValue(kRememberFlag, remember);
  settings.remove(QString(kGroup).chopped(1));
  if (remember)
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
      settings.setValue(kGroup + it.key(), it.value());
  settings.sync();
}

}  // namespace mw
