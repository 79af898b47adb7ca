/*
 * Answers dialog calls from queues filled beforehand, one first-in first-out queue per kind of
 * question, so the order between different kinds is not checked here. A question is turned into an
 * Asked record and logged, then takes the front answer of its queue. An empty queue or an
 * out-of-range answer goes through miss(), which records the question again, and the call returns
 * its cancel value. Output arguments are written only when the answer is not a cancel.
 */
#include "gui/platform/scripted_dialogs.h"

#include <QDebug>
#include <QPrinter>

namespace mw {

namespace {
// A maximum length of 0 or less puts no limit on the answer.
ScriptedDialogs::Asked question(QWidget* parent, const QString& kind, const QString& title,
                                const QString& message) {
  ScriptedDialogs::Asked asked;
  asked.parent = parent;
  // Taken at the time of the call, since the window may be hidden or gone by the time a test reads
  // the log; a null parent counts as not shown.
  asked.parentShown = parent && parent->isVisible();
  asked.kind = kind;
  asked.title = title;
  asked.message = message;
  return asked;
}

// With maxLength 5, "abcdefg" becomes "abcde"; with 0 or -1 it comes back whole.
QString limited(const QString& text, int maxLength) {
  return maxLength > 0 ? text.left(maxLength) : text;
}
}  // namespace

void ScriptedDialogs::queueFile(int result, const QString& path) {
  files_.push_back({result, path});
}
void ScriptedDialogs::queuePrompt(bool ok, const QString& answer) {
  prompts_.push_back({ok, answer});
}
void ScriptedDialogs::queueYesNo(int answer) { yesNos_.push_back(answer); }
void ScriptedDialogs::queueUnsavedChanges(int answer) { unsaved_.push_back(answer); }
void ScriptedDialogs::queueThreeButton(int button, const QString& text) {
  buttons_.push_back({button, text});
}
void ScriptedDialogs::queueFont(bool ok, const FontChoice& font) { fonts_.push_back({ok, font}); }
void ScriptedDialogs::queueFigureSize(bool ok, const FigureSize& size) {
  figures_.push_back({ok, size});
}
void ScriptedDialogs::queuePrint(bool ok, const QString& pdfPath) {
  prints_.push_back({ok, pdfPath});
}
void ScriptedDialogs::queueConfirmText(bool accept) { confirms_.push_back(accept); }

// A question that found its queue empty leaves this true and shows only in unexpected, so a test
// needs both checks.
bool ScriptedDialogs::allAnswered() const {
  return files_.empty() && prompts_.empty() && yesNos_.empty() && unsaved_.empty() &&
         buttons_.empty() && fonts_.empty() && figures_.empty() && prints_.empty() &&
         confirms_.empty();
}

// The caller logs the question itself, so a missed one stands in both log and unexpected. This
// only records and warns; returning the cancel value is left to the caller.
void ScriptedDialogs::miss(const Asked& asked, const char* why) {
  unexpected.push_back(asked);
  qWarning().noquote() << "ScriptedDialogs: unexpected" << asked.kind << "dialog" << asked.title
                       << "/" << asked.message << "-" << why << "- answered with cancel";
}

int ScriptedDialogs::selectFile(const FileRequest& req, QString& path) {
  Asked asked = question(parentWindow(), "file", req.title, req.pattern);
  asked.file = req;
  log.push_back(asked);
  if (files_.empty()) {
    miss(asked, "no answer queued");
    return kCancelled;
  }
  // Copied before pop_front(), which destroys the element front() refers to. It is removed before
  // the range check, so a bad answer is used up and the next question gets the one after it.
  const FileAnswer a = files_.front();
  files_.pop_front();
  if (a.result < kCancelled || a.result > kNewFile) {
    miss(asked, "queued result is not 0, 1 or 2");
    return kCancelled;
  }
  if (a.result != kCancelled) path = a.path;
  return a.result;
}

bool ScriptedDialogs::prompt(const QString& title, const QString& message, int maxLength,
                             QString& buffer) {
  Asked asked = question(parentWindow(), "prompt", title, message);
  asked.maxLength = maxLength;
  log.push_back(asked);
  if (prompts_.empty()) {
    miss(asked, "no answer queued");
    return false;
  }
  const PromptAnswer a = prompts_.front();
  prompts_.pop_front();
  if (a.ok) buffer = limited(a.answer, maxLength);
  return a.ok;
}

int ScriptedDialogs::yesNo(const QString& title, const QString& message) {
  Asked asked = question(parentWindow(), "yesNo", title, message);
  log.push_back(asked);
  if (yesNos_.empty()) {
    miss(asked, "no answer queued");
    return 0;
  }
  const int a = yesNos_.front();
  yesNos_.pop_front();
  if (a != 0 && a != 1) {
    miss(asked, "queued answer is not 0 or 1");
    return 0;
  }
  return a;
}

int ScriptedDialogs::unsavedChanges(const QString& title, const QString& message) {
  Asked asked = question(parentWindow(), "unsaved", title, message);
  log.push_back(asked);
  if (unsaved_.empty()) {
    miss(asked, "no answer queued");
    // Cancel here means staying open, so a gap in the script neither saves nor discards anything.
    return kKeepOpen;
  }
  const int a = unsaved_.front();
  unsaved_.pop_front();
  if (a != kKeepOpen && a != kSaveThem && a != kDiscardThem) {
    miss(asked, "queued answer is not kKeepOpen, kSaveThem or kDiscardThem");
    return kKeepOpen;
  }
  return a;
}

void ScriptedDialogs::message(const QString& title, const QString& text) {
  // A message needs no answer, so it has no queue and cannot end up in unexpected.
  log.push_back(question(parentWindow(), "message", title, text));
  messages.push_back({title, text});
}

int ScriptedDialogs::threeButton(const QString& title, const QString& message, const QString& b1,
                                 const QString& b2, const QString& b3, int maxLength, QString& text,
                                 const ChoiceNotes& notes) {
  Asked asked = question(parentWindow(), "threeButton", title, message);
  asked.maxLength = maxLength;
  asked.buttons = {b1, b2, b3};
  asked.tips = notes.tips;
  // Each path out logs the question itself, because the note has to be filled in from the answer
  // before the record is copied into log.
  if (buttons_.empty()) {
    log.push_back(asked);
    miss(asked, "no answer queued");
    return 3;
  }
  const ButtonAnswer a = buttons_.front();
  buttons_.pop_front();
  if (a.button < 1 || a.button > 3) {
    log.push_back(asked);
    miss(asked, "queued button is not 1, 2 or 3");
    return 3;
  }
  // The line under the choice as it stood when the button was pressed.
  if (a.button != 3 && notes.describe)
    asked.note = notes.describe(a.button, limited(a.text, maxLength));
  // The note was made from the same cut text the caller receives below; for button 3 it stays
  // empty and text is untouched.
  log.push_back(asked);
  if (a.button != 3) text = limited(a.text, maxLength);
  return a.button;
}

bool ScriptedDialogs::chooseFont(const QString& title, const QString& sample, FontChoice& font) {
  Asked asked = question(parentWindow(), "font", title, QString());
  asked.sample = sample;
  log.push_back(asked);
  if (fonts_.empty()) {
    miss(asked, "no answer queued");
    return false;
  }
  const FontAnswer a = fonts_.front();
  fonts_.pop_front();
  if (a.ok) font = a.font;
  return a.ok;
}

bool ScriptedDialogs::chooseFigureSize(const QString& title, FigureSize& size) {
  Asked asked = question(parentWindow(), "figureSize", title, QString());
  // Copied before the answer overwrites size, so the log keeps what the caller offered.
  asked.figure = size;
  log.push_back(asked);
  if (figures_.empty()) {
    miss(asked, "no answer queued");
    return false;
  }
  const FigureAnswer a = figures_.front();
  figures_.pop_front();
  if (a.ok) size = a.size;
  return a.ok;
}

bool ScriptedDialogs::confirmPrint(const QString& title, QPrinter& printer) {
  Asked asked = question(parentWindow(), "print", title, QString());
  log.push_back(asked);
  if (prints_.empty()) {
    miss(asked, "no answer queued");
    return false;
  }
  const PrintAnswer a = prints_.front();
  prints_.pop_front();
  if (!a.ok) return false;
  // Set explicitly, so that a path without a .pdf suffix gives a PDF too. A declined print has
  // returned above with the printer unchanged.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(a.pdfPath);
  return true;
}

bool ScriptedDialogs::confirmText(const QString& title, const QString& message, const QString& text,
                                  const QString& accept) {
  Asked asked = question(parentWindow(), "confirmText", title, message);
  asked.text = text;
  asked.buttons = {accept};
  log.push_back(asked);
  if (confirms_.empty()) {
    miss(asked, "no answer queued");
    return false;
  }
  // A bool has no invalid value, so unlike the int queues this one needs no range check.
  const bool a = confirms_.front();
  confirms_.pop_front();
  return a;
}

}  // namespace mw
