// Every modal interaction of the workbench goes through Dialogs: real dialogs in the program
// (QtDialogs), answers queued by tests (ScriptedDialogs).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <variant>

#include "gui/platform/graph_export.h"

class QPrinter;

namespace mw {

struct FileRequest {
  QString startPath;  // folder or file to start from
  QString pattern;    // default file pattern, e.g. "*.cat"
  QString typeList;   // "*.cat; *.mrg; *.par; *.out" (may be empty)
  QString title;
  bool forSaving = false;  // true: a new name may be typed
};

struct FontChoice {
  QString family;
  int size = 11;
  bool bold = false;
  int color = 0;  // 0xRRGGBB
};

// What a three-button dialog says of its choices beyond their captions: a tooltip for each
// button, and a line under the buttons that follows the choice (the button Enter would press
// or the pointer is on, 1 or 2) and the text typed.
struct ChoiceNotes {
  QStringList tips;  // one per button, in order; missing or empty: none
  std::function<QString(int button, const QString& text)> describe;  // empty: no line
};

class Dialogs {
 public:
  // File selection results.
  static constexpr int kCancelled = 0, kExisting = 1, kNewFile = 2;

  virtual ~Dialogs() = default;
  // The window every dialog is shown over and modal to (the main window, once it is built;
  // null: none).
  void setParentWindow(QWidget* window) { parent_ = window; }
  QWidget* parentWindow() const { return parent_; }
  // 0 cancelled, 1 an existing file chosen, 2 a new name given; path receives the choice.
  virtual int selectFile(const FileRequest& req, QString& path) = 0;
  // Prompt with an answer of at most maxLength characters. Returns true on OK; a cancel
  // returns false and leaves buffer as it was.
  virtual bool prompt(const QString& title, const QString& message, int maxLength,
                      QString& buffer) = 0;
  // 1 yes, 0 no.
  virtual int yesNo(const QString& title, const QString& message) = 0;
  // Answers to unsavedChanges().
  static constexpr int kKeepOpen = 0, kSaveThem = 1, kDiscardThem = 2;
  // Changes not yet saved, before they would be lost: kSaveThem, kDiscardThem, or kKeepOpen
  // (the user wants to go back to them).
  virtual int unsavedChanges(const QString& title, const QString& message) = 0;
  virtual void message(const QString& title, const QString& text) = 0;
  // Three buttons and a text field; returns 1..3 (3 also for Escape). text holds the typed
  // text on return (it is left as it was when the answer is 3).
  virtual int threeButton(const QString& title, const QString& message, const QString& b1,
                          const QString& b2, const QString& b3, int maxLength, QString& text,
                          const ChoiceNotes& notes = {}) = 0;
  // Font choice; returns true when the user accepted. font holds the presets and receives
  // the choice.
  virtual bool chooseFont(const QString& title, const QString& sample, FontChoice& font) = 0;
  // The size of a graph figure: width and height in pixels and the resolution in dpi, each
  // in its own number field. size holds the presets and receives the choice; true when the
  // user accepted.
  virtual bool chooseFigureSize(const QString& title, FigureSize& size) = 0;
  // The print confirmation over printer (a printer, or a PDF file, to choose). Returns true
  // when the user confirmed; printer then holds the choice.
  virtual bool confirmPrint(const QString& title, QPrinter& printer) = 0;
  // A question over a text to read before answering (the lines about to be written): message
  // above, text below in a fixed-width font, scrolled when long. True when the user pressed
  // the accept button (named accept); Escape or closing the window is a no.
  virtual bool confirmText(const QString& title, const QString& message, const QString& text,
                           const QString& accept) = 0;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace mw
